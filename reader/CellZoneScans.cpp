#include "reader/CellZoneScans.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cff/CffFileProvider.h"
#include "reader/BlankAndParenMasks.h"
#include "reader/ByteSet.h"
#include "reader/HostScanner.h"
#include "reader/SettingsBlocks.h"
#include "reader/ZoneIdBatch.h"
#include "reader/forEachBlankField.h"
#include "reader/parseShortZoneId.h"
#include "reader/parseZoneId.h"
#include "reader/walkPlainGroups.h"

namespace gtm::import {
namespace {

constexpr std::string_view kRecord69Opener = "69 (";
constexpr std::string_view kDualCellZonesOpener = "(mesh/dual-cell-zones (";

std::string readTavorinVariables(zelvor::CffFileProvider& provider) {
    std::string text;
    provider.readSettingsText(0, kTavorinVariablesBlock, text, zelvor::CffBase::_defaultSettingsPath);
    return text;
}

// The id a field converts to. A field of up to nine digits, as ids mostly
// are, cannot overflow and is read here; anything else goes through the full
// conversion with its errors.
std::int32_t zoneIdOf(std::string_view field) {
    constexpr std::size_t kSafeDigits = 9;
    if (!field.empty() && field.size() <= kSafeDigits) {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (digits < field.size() && isDigit(field[digits])) {
            value = value * 10U + static_cast<std::uint32_t>(field[digits] - '0');
            ++digits;
        }
        if (digits == field.size()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return parseZoneId(field);
}

// The third field of the first record 69, if there is one.
std::optional<std::string_view> record69Field(const std::string& text) {
    const HostScanner scanner{std::string(kRecord69Opener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return std::nullopt;
    }
    const std::size_t afterOpener = static_cast<std::size_t>(offset) + kRecord69Opener.size();
    const std::size_t open = text.find('(', afterOpener);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Fields are blank-separated, parentheses kept; only the third counts.
    std::size_t index = 0;
    std::string_view third;
    forEachBlankField(std::string_view(text).substr(open, close - open), [&](std::string_view field) {
        if (index++ == 2) {
            third = field;
        }
    });
    if (index < 3) {
        return std::nullopt;
    }
    return third;
}

// Whether a run of bytes between blanks is still a field once the other
// white space at its ends is stripped.
bool isName(const char* begin, const char* end) noexcept {
    for (const char* at = begin; at != end; ++at) {
        if (!isWhiteSpace(*at)) {
            return true;
        }
    }
    return false;
}

// The id of a field that is not plain digits (or more than eight of them):
// stripped of white space at both ends and converted in full. Nothing when
// nothing but white space is left, which is no field at all.
std::optional<std::int32_t> strippedFieldId(const char* begin, const char* end) {
    while (begin < end && isWhiteSpace(*begin)) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(end[-1])) {
        --end;
    }
    if (begin == end) {
        return std::nullopt;
    }
    return zoneIdOf(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// Walks the groups from the one whose "(" is at open, field by field, and
// calls add(id) for every id whose field ends at or after passedBefore (the
// others were passed on before). Returns the byte after the ")" of the first
// group that closes at or past until, where reading by blocks may go on, or
// nothing when the setting ends first.
//
// A group is a "(" that comes before the next ")", its fields are the
// blank-separated runs up to that ")", the first of them names the group and
// the others are converted as they are passed. The rules collect all groups
// before converting any, but collecting has no effect of its own; what
// converting early could change is a last group whose ")" never comes, and
// that one is known up front from the text's last ")". So a bad token ends
// the scan with exactly the ids before it added.
template <typename Add>
std::optional<std::size_t> walkGroups(BlankAndParenMasks& masks, const char* bytes, std::size_t lastCloser,
                                      std::size_t open, std::size_t passedBefore, std::size_t until, Add&& add) {
    bool walking = false;
    for (;;) {
        if (open >= lastCloser || bytes[open] == ')') {
            return std::nullopt;
        }
        // Inside a group the walk never passes its ")", which comes before
        // the text's end. The "(" is a field byte: the run it is part of ends
        // at the first boundary after it, and the rest of that run is the
        // group's first field, possibly empty.
        if (!walking) {
            masks.walkFrom(open + 1);
        }
        std::size_t begin = open + 1;
        std::size_t end = masks.nextBoundary();
        // Steps to the next field of the group: false at its ")". A field
        // ends at a blank or at the ")"; after blanks comes the next field or
        // the ")". Afterwards end is the ")".
        const auto nextField = [&] {
            if (bytes[end] == ')') {
                return false;
            }
            begin = masks.nextBoundary();
            if (bytes[begin] == ')') {
                end = begin;
                return false;
            }
            end = masks.nextBoundary();
            return true;
        };
        // The first field names the group; one of nothing but white space is
        // no field, and the next one is the name.
        bool more = true;
        bool named = isName(bytes + begin, bytes + end);
        while (!named && (more = nextField())) {
            named = isName(bytes + begin, bytes + end);
        }
        while (more && (more = nextField())) {
            // Every field lies at least the opener's length into the text, so
            // the eight bytes before its end can be read.
            if (end < passedBefore) {
                continue;
            }
            const std::int32_t id = parseShortZoneId(bytes + end, end - begin);
            if (id != kNotShortZoneId) [[likely]] {
                add(id);
            } else if (const auto other = strippedFieldId(bytes + begin, bytes + end)) {
                add(*other);
            }
        }
        if (end + 1 >= until) {
            return end + 1;
        }
        // The next group mostly follows after blanks: when the run after the
        // ")" (a single one, not several) or after the blanks behind it
        // starts with "(", that is the first parenthesis after the ")", and
        // the walk goes on from there. Anything else is searched for. The walk
        // may step onto the text's end, whose terminating NUL is neither.
        std::size_t next = masks.nextBoundary();
        walking = false;
        if (next == end + 1) {
            if (bytes[next] == ' ') {
                next = masks.nextBoundary();
            }
            walking = bytes[next] == '(';
        }
        open = walking ? next : masks.nextParenthesis(end + 1);
    }
}

// Passes every id of the dual-cell-zones setting to the sink in text order,
// after telling sink.expect(bytes) how many bytes the setting may span. Runs
// of plain blocks are read a block at a time (walkPlainGroups); from a block
// that is not plain the walk goes field by field (walkGroups), from the "("
// of the group it falls in, up to the first group that closes past that
// block, and then back to blocks.
template <typename Sink>
void forEachDualCellZoneId(const std::string& text, Sink& sink) {
    const HostScanner scanner{std::string(kDualCellZonesOpener)};
    std::uint64_t offset = 0;
    if (!scanner.search(text, offset)) {
        return;
    }
    const std::size_t first = static_cast<std::size_t>(offset) + kDualCellZonesOpener.size();
    const char* const bytes = text.data();
    // glibc's memrchr: the last ")" is found from the end at memchr's speed.
    const void* const lastCloserAt = first < text.size() ? memrchr(bytes + first, ')', text.size() - first) : nullptr;
    if (lastCloserAt == nullptr) {
        return;
    }
    // Every "(" before it has a ")" after it.
    const auto lastCloser = static_cast<std::size_t>(static_cast<const char*>(lastCloserAt) - bytes);
    sink.expect(lastCloser - first);
    BlankAndParenMasks masks(text);
    std::size_t from = first;
    for (;;) {
        const PlainGroupStop stop = walkPlainGroups(text, from, lastCloser + 1, sink);
        if (stop.finished) {
            return;
        }
        const std::size_t open = stop.inGroup ? stop.at : masks.nextParenthesis(stop.at);
        const auto resume = walkGroups(masks, bytes, lastCloser, open, stop.blockBegin, stop.blockEnd,
                                       [&sink](std::int32_t id) { sink.append(&id, 1); });
        if (!resume) {
            return;
        }
        from = *resume;
    }
}

}  // namespace

void collectRecord69ZoneInText(const std::string& text, MarkedZoneSet& zones) {
    if (const auto field = record69Field(text)) {
        zones.insert(parseZoneId(*field));
    }
}

void collectRecord69ZoneInText(const std::string& text, std::vector<std::int32_t>& ids) {
    if (const auto field = record69Field(text)) {
        ids.push_back(parseZoneId(*field));
    }
}

void collectDualCellZonesInText(const std::string& text, MarkedZoneSet& zones) {
    struct {
        ZoneIdBatch batch;
        void expect(std::size_t) {}
        void append(const std::int32_t* ids, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                batch.add(ids[i]);
            }
        }
    } sink{ZoneIdBatch(zones)};
    try {
        forEachDualCellZoneId(text, sink);
    } catch (...) {
        sink.batch.flush();
        throw;
    }
    sink.batch.flush();
}

void collectDualCellZonesInText(const std::string& text, std::vector<std::int32_t>& ids) {
    struct {
        std::vector<std::int32_t>& ids;
        // Room for one id per eight bytes, more than groups of names and
        // short ids hold, so that the list seldom moves while it fills; pages
        // of it that are never written cost no memory.
        void expect(std::size_t bytes) {
            constexpr std::size_t kBytesPerId = 8;
            ids.reserve(ids.size() + bytes / kBytesPerId);
        }
        void append(const std::int32_t* more, std::size_t count) { ids.insert(ids.end(), more, more + count); }
    } sink{ids};
    forEachDualCellZoneId(text, sink);
}

void collectRecord69Zone(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectRecord69ZoneInText(readTavorinVariables(provider), zones);
}

void collectDualCellZones(zelvor::CffFileProvider& provider, MarkedZoneSet& zones) {
    collectDualCellZonesInText(readTavorinVariables(provider), zones);
}

}  // namespace gtm::import
