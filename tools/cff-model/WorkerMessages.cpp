/*
 * Encodes and decodes the messages between the pool and its worker processes. Each is a length
 * followed by a body of raw numbers and of texts that carry their own size. The append functions
 * add one message to the end of a buffer; a receiver gets the length from messageLength, waits for
 * that many body bytes and passes the body alone to a decode function. Both sides must keep the
 * same order of parts, as no part names its type.
 */
#include "tools/cff-model/WorkerMessages.h"

#include <cstring>
#include <type_traits>

namespace cffmodel {
namespace {

// Appends the parts of one message and fills in its length at the end.
class MessageWriter {
public:
    // An offset and not a pointer is kept, because later appends may move the buffer. The buffer
    // may already hold earlier messages.
    explicit MessageWriter(std::string& out) : out_(out), start_(out.size()) { out_.append(kMessageLengthBytes, '\0'); }
    // A message is complete only once its writer is destroyed. The length leaves itself out: for a
    // request for "a.h5" the body is 8 bytes of size and 4 of text, so 12 is stored.
    ~MessageWriter() {
        const std::uint64_t length = out_.size() - start_ - kMessageLengthBytes;
        std::memcpy(out_.data() + start_, &length, sizeof length);
    }
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    // Bytes go out in the machine's own order and width, so both ends have to agree on T and on
    // the byte order.
    template <typename T>
    void number(T value) {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void text(std::string_view bytes) {
        number<std::uint64_t>(bytes.size());
        out_.append(bytes);
    }

private:
    std::string& out_;
    std::size_t start_;
};

// Takes the parts of one message's body in turn; running past its end is a
// WorkerMessageError.
class MessageReader {
public:
    explicit MessageReader(std::string_view body) : rest_(body) {}

    template <typename T>
    T number() {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        T value;
        std::memcpy(&value, take(sizeof value).data(), sizeof value);
        return value;
    }
    std::string text() { return std::string(take(number<std::uint64_t>())); }
    void finish() const {
        if (!rest_.empty()) throw WorkerMessageError("bytes after the end of a message");
    }

private:
    std::string_view take(std::uint64_t bytes) {
        // Tested first, as substr would silently return fewer bytes than asked for.
        if (bytes > rest_.size()) throw WorkerMessageError("a message ends too early");
        const std::string_view part = rest_.substr(0, static_cast<std::size_t>(bytes));
        rest_.remove_prefix(static_cast<std::size_t>(bytes));
        return part;
    }

    std::string_view rest_;
};

void writeError(MessageWriter& out, const cffreport::CaseError& error) {
    out.number(static_cast<std::int32_t>(error.kind()));
    out.text(error.what());
    out.text(error.dataset());
    out.number<std::int32_t>(error.errorNumber());
}

cffreport::CaseError readError(MessageReader& in) {
    const auto kind = in.number<std::int32_t>();
    // Other is taken as the last kind: one added after it would be refused here.
    if (kind < 0 || kind > static_cast<std::int32_t>(cffreport::ErrorKind::Other)) {
        throw WorkerMessageError("an unknown kind of error");
    }
    // Read into locals because the order in which call arguments are evaluated is not fixed; only
    // one read may stay inside the call below.
    std::string message = in.text();
    std::string dataset = in.text();
    return cffreport::CaseError(static_cast<cffreport::ErrorKind>(kind), message, std::move(dataset),
                                in.number<std::int32_t>());
}

}  // namespace

void appendRequest(std::string& message, std::string_view fileName) {
    MessageWriter out(message);
    out.text(fileName);
}

void appendReady(std::string& message) {
    MessageWriter out(message);
    out.number(WorkerReply::Kind::Ready);
}

void appendCannotRead(std::string& message, const cffreport::CaseError& error) {
    MessageWriter out(message);
    out.number(WorkerReply::Kind::CannotRead);
    writeError(out, error);
}

void appendOutcome(std::string& message, const FileOutcome& outcome) {
    MessageWriter out(message);
    out.number(WorkerReply::Kind::Outcome);
    out.number(outcome.kind);
    switch (outcome.kind) {
        case FileOutcome::Kind::Entry: out.text(outcome.entry); break;
        case FileOutcome::Kind::Failed:
        case FileOutcome::Kind::Skipped: writeError(out, *outcome.error); break;
    }
}

// Gives nothing until the length itself is whole. A length does not mean that the body has
// arrived; the caller compares it with the bytes it holds.
std::optional<std::uint64_t> messageLength(std::string_view bytes) {
    if (bytes.size() < kMessageLengthBytes) return std::nullopt;
    std::uint64_t length = 0;
    std::memcpy(&length, bytes.data(), sizeof length);
    return length;
}

std::string decodeRequest(std::string_view body) {
    MessageReader in(body);
    std::string fileName = in.text();
    in.finish();
    return fileName;
}

WorkerReply decodeReply(std::string_view body) {
    MessageReader in(body);
    WorkerReply reply;
    // The bytes can hold a number that names no kind; the default branches turn such a value into
    // an error.
    reply.kind = in.number<WorkerReply::Kind>();
    switch (reply.kind) {
        case WorkerReply::Kind::Ready: break;
        case WorkerReply::Kind::CannotRead: reply.cannotRead = readError(in); break;
        case WorkerReply::Kind::Outcome: {
            FileOutcome& outcome = reply.outcome;
            outcome.kind = in.number<FileOutcome::Kind>();
            switch (outcome.kind) {
                case FileOutcome::Kind::Entry: outcome.entry = in.text(); break;
                case FileOutcome::Kind::Failed:
                case FileOutcome::Kind::Skipped: outcome.error = readError(in); break;
                default: throw WorkerMessageError("an unknown kind of outcome");
            }
            break;
        }
        default: throw WorkerMessageError("an unknown kind of message");
    }
    // Bytes left over mean that the two sides disagree on the layout, so the whole message is
    // refused.
    in.finish();
    return reply;
}

}  // namespace cffmodel
