/*
 * Makes settings texts that range from plausible solver output to inputs that are costly to scan,
 * such as long runs, deep nesting and openers that are never closed. A function that needs varied
 * values starts its own Sequence from the same state, so its output depends on its arguments
 * alone. Byte sizes are targets: whole records or pieces are appended until the target is reached,
 * so a text may end somewhat longer, and the reserve calls leave room for that.
 */
#include "bench/cases/settingsTexts.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace cffbench {
namespace {

// Ids run from 1 to 100000 and then start again, so a text with more records than that repeats
// ids.
constexpr std::uint32_t kZoneIdCycle = 100000;

// A small fixed-seed generator: the texts must be the same on every run.
class Sequence {
public:
    std::uint32_t next() {
        // The product wraps modulo 2^64, which this kind of generator relies on. Only the top 31
        // bits are returned, as its low bits repeat in short cycles.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to bound - 1; bound must not be 0.
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

constexpr std::array<std::string_view, 6> kZoneTypes{"wall",           "interior",        "fluid",
                                                     "velocity-inlet", "pressure-outlet", "periodic"};

void appendNumber(std::string& text, std::uint64_t value) { text += std::to_string(value); }

// Leaves both parentheses open, as in "(39 (7 wall zone-7", so the caller's text has to close
// them.
void appendThreadRecordHead(std::string& text, std::uint32_t id, std::string_view type) {
    text += "(39 (";
    appendNumber(text, id);
    text += ' ';
    text += type;
    text += " zone-";
    appendNumber(text, id);
}

}  // namespace

void appendSettingsFiller(std::string& text, std::size_t bytes) {
    // Near misses of every opener keep a naive search busy: "69 " and "69."
    // without "(", "(39 ." and the dual-cell-zones name without its "(".
    Sequence sequence;
    std::uint32_t line = 0;
    while (text.size() < bytes) {
        switch (line % 5) {
            case 0: text += "(solver/under-relaxation (pressure . 0.3) (momentum . 0.7))\n"; break;
            case 1:
                text += "(report/monitor-69 . ";
                appendNumber(text, sequence.below(1000));
                text += ")\n";
                break;
            case 2: text += "(mesh/dual-cell-zones-enabled? #f)\n"; break;
            case 3:
                text += "(39 . thread-count-";
                appendNumber(text, line);
                text += ")\n";
                break;
            default:
                text += "(solver/setting-";
                appendNumber(text, line);
                text += ' ';
                appendNumber(text, sequence.below(100000));
                text += ".69e-3)\n";
                break;
        }
        ++line;
    }
}

std::string typicalThreadVariables(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 512);
    Sequence sequence;
    for (std::uint32_t i = 0; text.size() < bytes; ++i) {
        const std::uint32_t id = i % kZoneIdCycle + 1;
        appendThreadRecordHead(text, id, kZoneTypes[sequence.below(kZoneTypes.size())]);
        // Closes the head and opens the settings list, which the motion-bc line closes together
        // with the record.
        text += " 1)(\n (thermal-bc . 0)\n (temperature . 300.)\n (heat-flux . 0.)\n (roughness-const . 0.5)\n";
        text += " (shadow-id . ";
        appendNumber(text, sequence.below(kZoneIdCycle));
        text += ")\n (motion-bc . #f)))\n";
    }
    return text;
}

std::string denseThreadRecords(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    Sequence sequence;
    for (std::uint32_t i = 0; text.size() < bytes; ++i) {
        appendThreadRecordHead(text, i % kZoneIdCycle + 1, kZoneTypes[sequence.below(kZoneTypes.size())]);
        // An empty settings list keeps the records short, so a given size holds many of them.
        text += " 1)())\n";
    }
    return text;
}

std::string longNameThreadRecords(std::size_t bytes) {
    constexpr std::size_t kNameLength = 4096;
    std::string text;
    text.reserve(bytes + kNameLength + 64);
    for (std::uint32_t i = 0; text.size() < bytes; ++i) {
        const std::uint32_t id = i % kZoneIdCycle + 1;
        text += "(39 (";
        appendNumber(text, id);
        text += " wall ";
        const std::size_t nameStart = text.size();
        text += "boundary-layer-of-zone-";
        appendNumber(text, id);
        // Pads the name to exactly 4096 characters: for id 7 the prefix and digit take 23 + 1, so
        // 4072 more follow. An id has at most six digits, so the subtraction cannot wrap.
        text.append(kNameLength - (text.size() - nameStart), 'x');
        text += " 1)())\n";
    }
    return text;
}

std::string nestedThreadOpeners(std::size_t bytes) {
    constexpr std::string_view kOpener = "(39 (";
    std::string text;
    text.reserve(bytes + kOpener.size());
    // The 1 leaves room for the final parenthesis: a target of 12 takes three openers and ends at
    // 16 bytes. That one parenthesis completes no record, so a search that looks ahead from each
    // opener finds no end.
    while (text.size() + 1 < bytes) {
        text += kOpener;
    }
    text += ')';
    return text;
}

std::string record69AtEnd(std::size_t bytes) {
    constexpr std::string_view kRecord = "(69 (fluid (5 fluid 6 1)))\n";
    std::string text;
    text.reserve(bytes + 128);
    // The test guards the unsigned subtraction; a target no longer than the 27-byte record yields
    // the record alone.
    appendSettingsFiller(text, bytes > kRecord.size() ? bytes - kRecord.size() : 0);
    text += kRecord;
    return text;
}

namespace {

void appendDualCellZoneGroup(std::string& text, Sequence& sequence, std::uint32_t group) {
    text += "(dual-";
    appendNumber(text, group);
    const std::uint32_t ids = 1 + sequence.below(3);
    for (std::uint32_t k = 0; k < ids; ++k) {
        text += ' ';
        appendNumber(text, sequence.below(kZoneIdCycle) + 1);
    }
    text += ") ";
}

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// Groups are added until the text reaches maxBytes or holds maxGroups groups.
std::string dualCellZones(std::size_t maxBytes, std::size_t maxGroups) {
    std::string text = "(mesh/dual-cell-zones (";
    Sequence sequence;
    // One of the two limits must be a real one, or the loop has no practical end. The 3 is the
    // length of the closing "))\n" added below. With no groups the setting is still complete:
    // "(mesh/dual-cell-zones ())".
    for (std::uint32_t group = 0; group < maxGroups && text.size() + 3 < maxBytes; ++group) {
        appendDualCellZoneGroup(text, sequence, group);
    }
    text += "))\n";
    return text;
}

}  // namespace

std::string dualCellZonesOfSize(std::size_t bytes) { return dualCellZones(bytes, kUnlimited); }

std::string dualCellZonesWithGroups(std::size_t groups) { return dualCellZones(kUnlimited, groups); }

std::string blankSeparatedFields(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 16);
    Sequence sequence;
    while (text.size() < bytes) {
        const std::uint32_t length = 1 + sequence.below(12);
        for (std::uint32_t k = 0; k < length; ++k) {
            text += static_cast<char>('a' + sequence.below(26));
        }
        // About one gap in eight is two blanks wide, so that splitting has to deal with runs of
        // blanks.
        text += sequence.below(8) == 0 ? "  " : " ";
    }
    return text;
}

std::string quotedPieces(std::size_t bytes) {
    // Beside a plain word: a blank inside quotes, an empty pair, quotes that open in mid-word, two
    // quoted parts back to back, and a parenthesis.
    constexpr std::array<std::string_view, 6> kPieces{"plain", "'two words'", "''", "ab'c d'e", "'x''y'", "(12"};
    std::string text;
    text.reserve(bytes + 16);
    Sequence sequence;
    while (text.size() < bytes) {
        text += kPieces[sequence.below(kPieces.size())];
        text += ' ';
    }
    return text;
}

namespace {

// Repeats piece between head and tail until the whole has at least bytes characters. piece must
// not be empty, or the loop would not end; where head and tail alone reach the target, none is
// added.
std::string framed(std::string_view head, std::string_view piece, std::size_t bytes, std::string_view tail) {
    std::string text;
    text.reserve(bytes + head.size() + piece.size() + tail.size());
    text += head;
    while (text.size() + tail.size() < bytes) text += piece;
    text += tail;
    return text;
}

constexpr std::string_view kDualCellOpener = "(mesh/dual-cell-zones (";

}  // namespace

// No 69 here directly follows a parenthesis, so a search for "(69 " meets many candidates and no
// match.
std::string record69NearMisses(std::size_t bytes) { return framed("", "69 ", bytes, "69 ((1 2 3)\n"); }

// Only two of the parentheses are ever closed, however many the run opens.
std::string dualCellOpenerRun(std::size_t bytes) { return framed(kDualCellOpener, "(", bytes, "))\n"); }

std::string dualCellBlankRun(std::size_t bytes) {
    // The setting is well formed: its single group has one id, 7, behind the run of blanks. The
    // joined head is a temporary, but it lives until framed has returned, so the view of it stays
    // valid.
    return framed(std::string(kDualCellOpener) + "(a", " ", bytes, "7)))\n");
}

// The quote opens near the start and is never closed, so a search for its partner runs to the end
// of the text.
std::string unclosedQuote(std::size_t bytes) { return framed("x '", "words and blanks ", bytes, ""); }

// Ten bytes give five blanks, the x and four more blanks.
std::string blankRunAroundWord(std::size_t bytes) { return framed(std::string(bytes / 2, ' ') + "x", " ", bytes, ""); }

// An odd size is rounded up, 5 giving 6 bytes, so the quotes stay paired.
std::string quoteRun(std::size_t bytes) { return framed("", "''", bytes, ""); }

}  // namespace cffbench
