#include "tools/cff-model/WorkerMessages.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace cffmodel {
namespace {

using gtm::host::CollectedModel;

// Appends the parts of one message and fills in its length at the end.
class MessageWriter {
public:
    explicit MessageWriter(std::string& out) : out_(out), start_(out.size()) { out_.append(kMessageLengthBytes, '\0'); }
    ~MessageWriter() {
        const std::uint64_t length = out_.size() - start_ - kMessageLengthBytes;
        std::memcpy(out_.data() + start_, &length, sizeof length);
    }
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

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
    // A count of items that each take at least itemBytes, so that a count
    // can never make us allocate more than the message holds.
    std::size_t count(std::size_t itemBytes) {
        const auto items = number<std::uint64_t>();
        if (items > rest_.size() / itemBytes) throw WorkerMessageError("a count runs past the end of the message");
        return static_cast<std::size_t>(items);
    }
    void finish() const {
        if (!rest_.empty()) throw WorkerMessageError("bytes after the end of a message");
    }

private:
    std::string_view take(std::uint64_t bytes) {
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
    if (kind < 0 || kind > static_cast<std::int32_t>(cffreport::ErrorKind::Other)) {
        throw WorkerMessageError("an unknown kind of error");
    }
    std::string message = in.text();
    std::string dataset = in.text();
    return cffreport::CaseError(static_cast<cffreport::ErrorKind>(kind), message, std::move(dataset),
                                in.number<std::int32_t>());
}

void writeModel(MessageWriter& out, const CollectedModel& model) {
    out.text(model.source);
    out.number<std::uint64_t>(model.zones.size());
    for (const auto& zone : model.zones) {
        out.number(zone.id);
        out.text(zone.name);
        out.number(zone.kind);
        out.text(zone.type);
        out.number(zone.value);
    }
    out.number<std::uint64_t>(model.links.size());
    for (const auto& link : model.links) {
        out.number(link.cellZoneId);
        out.number(link.faceZoneId);
        out.number(link.side);
    }
    out.number<std::uint64_t>(model.pairs.size());
    for (const auto& pair : model.pairs) {
        out.number(pair.partnerId);
        out.number(pair.faceZoneId);
        out.number<std::uint8_t>(pair.periodic ? 1 : 0);
    }
    out.number<std::uint8_t>(model.maxZoneSize ? 1 : 0);
    out.number(model.maxZoneSize.value_or(0));
    out.number<std::uint64_t>(model.markedZones.size());
    for (const auto id : model.markedZones) out.number(id);
}

CollectedModel readModel(MessageReader& in) {
    CollectedModel model;
    model.source = in.text();
    model.zones.resize(in.count(3 * sizeof(std::int32_t) + 2 * sizeof(std::uint64_t)));
    for (auto& zone : model.zones) {
        zone.id = in.number<std::int32_t>();
        zone.name = in.text();
        zone.kind = in.number<std::int32_t>();
        zone.type = in.text();
        zone.value = in.number<std::int32_t>();
    }
    model.links.resize(in.count(3 * sizeof(std::int32_t)));
    for (auto& link : model.links) {
        link.cellZoneId = in.number<std::int32_t>();
        link.faceZoneId = in.number<std::int32_t>();
        link.side = in.number<std::int32_t>();
    }
    model.pairs.resize(in.count(2 * sizeof(std::int32_t) + 1));
    for (auto& pair : model.pairs) {
        pair.partnerId = in.number<std::int32_t>();
        pair.faceZoneId = in.number<std::int32_t>();
        pair.periodic = in.number<std::uint8_t>() != 0;
    }
    const bool hasMaxZoneSize = in.number<std::uint8_t>() != 0;
    const auto maxZoneSize = in.number<std::int32_t>();
    if (hasMaxZoneSize) model.maxZoneSize = maxZoneSize;
    model.markedZones.resize(in.count(sizeof(std::int32_t)));
    for (auto& id : model.markedZones) id = in.number<std::int32_t>();
    return model;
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
        case FileOutcome::Kind::Model: writeModel(out, outcome.model); break;
        case FileOutcome::Kind::Failed:
        case FileOutcome::Kind::Skipped: writeError(out, *outcome.error); break;
    }
}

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
    reply.kind = in.number<WorkerReply::Kind>();
    switch (reply.kind) {
        case WorkerReply::Kind::Ready: break;
        case WorkerReply::Kind::CannotRead: reply.cannotRead = readError(in); break;
        case WorkerReply::Kind::Outcome: {
            FileOutcome& outcome = reply.outcome;
            outcome.kind = in.number<FileOutcome::Kind>();
            switch (outcome.kind) {
                case FileOutcome::Kind::Entry: outcome.entry = in.text(); break;
                case FileOutcome::Kind::Model: outcome.model = readModel(in); break;
                case FileOutcome::Kind::Failed:
                case FileOutcome::Kind::Skipped: outcome.error = readError(in); break;
                default: throw WorkerMessageError("an unknown kind of outcome");
            }
            break;
        }
        default: throw WorkerMessageError("an unknown kind of message");
    }
    in.finish();
    return reply;
}

}  // namespace cffmodel
