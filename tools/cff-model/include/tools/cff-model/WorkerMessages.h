#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/cff-model/FileOutcome.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// The messages between cff-model and its --jobs workers, over a stream
// socket between two processes of the same executable. Each message is its
// length (8 bytes, in the machine's order) and then its bytes. cff-model
// sends a file name per message; the worker answers first that it is ready
// (or why it cannot read at all), then with one outcome per name, in the
// order the names came.

// Raised for bytes that are no message of this protocol.
class WorkerMessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMessageLengthBytes = 8;

// A worker's message.
struct WorkerReply {
    enum class Kind : unsigned char { Ready, CannotRead, Outcome };

    Kind kind = Kind::Ready;
    std::optional<cffreport::CaseError> cannotRead;  // CannotRead: why no file can be read (the plug-in)
    FileOutcome outcome;                             // Outcome
};

// Each appends one whole message, its length included, to message.
void appendRequest(std::string& message, std::string_view fileName);
void appendReady(std::string& message);
void appendCannotRead(std::string& message, const cffreport::CaseError& error);
void appendOutcome(std::string& message, const FileOutcome& outcome);

// The length of the message that bytes starts with, once its length is
// there.
std::optional<std::uint64_t> messageLength(std::string_view bytes);

// A message's body, after its length.
std::string decodeRequest(std::string_view body);
WorkerReply decodeReply(std::string_view body);

}  // namespace cffmodel
