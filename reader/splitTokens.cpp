#include "reader/splitTokens.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "reader/ByteMaskScanner.h"
#include "reader/ByteSet.h"
#include "reader/findEitherByte.h"
#include "reader/forEachCompactedFieldBatch.h"
#include "reader/forEachQuotedField.h"

namespace gtm::import {
namespace {

constexpr std::size_t kNoPosition = std::string::npos;

std::string_view stripLeft(std::string_view text, const ByteSet& set) {
    std::size_t first = 0;
    while (first < text.size() && set.contains(text[first])) {
        ++first;
    }
    return text.substr(first);
}

std::string_view stripRight(std::string_view text, const ByteSet& set) {
    std::size_t end = text.size();
    while (end > 0 && set.contains(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

// text without the white space " \t\n\v\f\r" at its ends.
std::string_view stripWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// What the three sets of one call make of each byte, in one table, so that
// a call fills 256 bytes once rather than a table per set.
class SplitBytes {
public:
    SplitBytes(std::string_view delimiters, std::string_view quotes, std::string_view terminators) {
        mark(delimiters, kDelimiter);
        mark(quotes, kQuote);
        mark(terminators, kTerminator);
        // At most two bytes that stop a piece (a delimiter and a quote, as
        // the settings texts are split): the end of a piece is then a search
        // for either byte, eight bytes at a time.
        std::size_t stops = 0;
        for (std::size_t byte = 0; byte < classes_.size(); ++byte) {
            if (classes_[byte] != 0) {
                if (stops < stops_.size()) {
                    stops_[stops] = static_cast<char>(byte);
                }
                ++stops;
            }
        }
        twoStops_ = stops >= 1 && stops <= 2;
        if (stops == 1) {
            stops_[1] = stops_[0];
        }
    }

    // Offset of the first stop byte at or after from in input, or its size.
    std::size_t findStop(std::string_view input, std::size_t from) const noexcept {
        if (twoStops_) {
            return findEitherByte(input.data(), from, input.size(), stops_[0], stops_[1]);
        }
        while (from < input.size() && !isStop(input[from])) {
            ++from;
        }
        return from;
    }

    bool isDelimiter(char byte) const noexcept { return (classOf(byte) & kDelimiter) != 0; }
    bool isQuote(char byte) const noexcept { return (classOf(byte) & kQuote) != 0; }
    bool isTerminator(char byte) const noexcept { return (classOf(byte) & kTerminator) != 0; }
    // Ends an unquoted piece: a delimiter, quote or terminator byte.
    bool isStop(char byte) const noexcept { return classOf(byte) != 0; }

private:
    static constexpr unsigned char kDelimiter = 1;
    static constexpr unsigned char kQuote = 2;
    static constexpr unsigned char kTerminator = 4;

    void mark(std::string_view members, unsigned char flag) {
        for (const char byte : members) {
            classes_[static_cast<unsigned char>(byte)] |= flag;
        }
    }
    unsigned char classOf(char byte) const noexcept { return classes_[static_cast<unsigned char>(byte)]; }

    std::array<unsigned char, 256> classes_{};
    std::array<char, 2> stops_{};
    bool twoStops_ = false;
};

// Appends tokens to the caller's list as if it had been emptied first, but
// assigns to the strings already in it: a list kept for repeated calls is
// then neither freed nor rebuilt string by string. finish() drops what is
// left of the old content; if storing a token fails, the list is cut back
// to the tokens stored before.
class TokenList {
public:
    explicit TokenList(std::vector<std::string>& tokens)
        : tokens_(tokens), next_(tokens.data()), reusedEnd_(tokens.data() + tokens.size()) {}

    void add(std::string_view token) {
        if (next_ != reusedEnd_) {
            // Emptied and appended to rather than assigned: the token never
            // overlaps the string it goes into, and appending within the
            // capacity is a plain copy without assign's overlap test.
            next_->clear();
            next_->append(token);
            ++next_;
            return;
        }
        tokens_.emplace_back(token);
        pastTheEnd();
    }

    // The same for a token after which the bytes up to readableEnd may be
    // read. A short token is then copied with a copy of fixed length, the
    // token and the bytes after it, and cut to its size: a copy of one
    // length costs the same every time, while copies of lengths that vary
    // from token to token keep the copy's branches guessing wrong.
    void add(std::string_view token, const char* readableEnd) {
        if (token.size() > kShortToken || readableEnd - token.data() < static_cast<std::ptrdiff_t>(kShortToken)) {
            add(token);
            return;
        }
        if (next_ != reusedEnd_) {
            next_->assign(token.data(), kShortToken);
            next_->erase(token.size());
            ++next_;
            return;
        }
        tokens_.emplace_back(token.data(), kShortToken);
        tokens_.back().erase(token.size());
        pastTheEnd();
    }

    // Stores the fields of a batch as tokens, stripped, those empty after
    // stripping left out. Kept out of the pass that finds the fields, which
    // has registers to spare for none of this loop's state.
    [[gnu::noinline]] void addStripped(const compactedfield::Batch& batch) {
        static_assert(compactedfield::Batch::kSlack >= kShortToken);
        // Held here, not in the list or the batch, so that they stay in
        // registers across the stores into the strings' bytes.
        const char* const buffer = batch.buffer;
        const compactedfield::Field* const fields = batch.fields;
        const std::size_t count = batch.count;
        std::string* next = next_;
        std::string* reusedEnd = reusedEnd_;
        for (std::size_t i = 0; i < count; ++i) {
            const char* const bytes = buffer + fields[i].begin;
            const std::size_t size = fields[i].size;
            // A batch's fields are never empty and have Batch::kSlack
            // readable bytes after them: the fixed copy stays in the buffer.
            if (next != reusedEnd && size <= kShortToken && !isWhiteSpace(bytes[0]) && !isWhiteSpace(bytes[size - 1])) {
                next->assign(bytes, kShortToken);
                next->erase(size);
                ++next;
                continue;
            }
            next_ = next;
            addStripped(std::string_view(bytes, size), batch.readableEnd);
            next = next_;
            reusedEnd = reusedEnd_;
        }
        next_ = next;
    }

    // A token, stripped, unless empty after stripping. The bytes up to
    // readableEnd may be read.
    void addStripped(std::string_view token, const char* readableEnd) {
        if (token.empty()) {
            return;
        }
        // Most tokens have no white space at their ends: they skip the
        // stripping loops.
        if (!isWhiteSpace(token.front()) && !isWhiteSpace(token.back())) {
            add(token, readableEnd);
            return;
        }
        const std::string_view stripped = stripWhiteSpace(token);
        if (!stripped.empty()) {
            add(stripped, readableEnd);
        }
    }

    void finish() { tokens_.erase(tokens_.begin() + (next_ - tokens_.data()), tokens_.end()); }

private:
    // Fits the inline buffer of a std::string, so that neither copy ever
    // allocates for it.
    static constexpr std::size_t kShortToken = 15;

    // After a string was added at the end of the list, which may have moved it.
    void pastTheEnd() {
        next_ = tokens_.data() + tokens_.size();
        reusedEnd_ = next_;
    }

    std::vector<std::string>& tokens_;
    // The next string to store a token in, and the end of those the list
    // held before; equal once the list grows.
    std::string* next_;
    std::string* reusedEnd_;
};

// Finds the bytes of any three sets, through SplitBytes' table.
class TableFinder {
public:
    TableFinder(std::string_view input, const SplitBytes& bytes) : input_(input), bytes_(bytes) {}

    bool isQuote(char byte) const noexcept { return bytes_.isQuote(byte); }
    bool isTerminator(char byte) const noexcept { return bytes_.isTerminator(byte); }
    std::size_t findStop(std::size_t from) const noexcept { return bytes_.findStop(input_, from); }
    std::size_t findClosingQuote(char quote, std::size_t from) const noexcept { return input_.find(quote, from); }

    // Offset of the first byte at or after from that is not a delimiter.
    std::size_t skipDelimiters(std::size_t from) const noexcept {
        for (std::size_t i = from; i < input_.size(); ++i) {
            if (!bytes_.isDelimiter(input_[i])) {
                return i;
            }
        }
        return kNoPosition;
    }

private:
    std::string_view input_;
    const SplitBytes& bytes_;
};

// One delimiter byte, at most one quote byte and no terminator, with empty
// tokens kept: every search is a bit scan over the masks of the two bytes,
// 64 input bytes at a time.
class MaskFinder {
public:
    MaskFinder(std::string_view input, char delimiter, char quote)
        : size_(input.size()), quote_(quote), scanner_(input, delimiter, quote, quote) {}

    bool isQuote(char byte) const noexcept { return byte == quote_; }
    static bool isTerminator(char) noexcept { return false; }
    std::size_t findStop(std::size_t from) noexcept { return scanner_.findEither(from); }
    std::size_t findClosingQuote(char, std::size_t from) noexcept { return orNone(scanner_.findSecond(from)); }
    std::size_t skipDelimiters(std::size_t from) noexcept { return orNone(scanner_.skipFirst(from)); }

private:
    std::size_t orNone(std::size_t at) const noexcept { return at == size_ ? kNoPosition : at; }

    std::size_t size_;
    char quote_;
    ByteMaskScanner scanner_;
};

template <typename Finder>
void splitAnySets(std::string_view input, TokenList& tokens, Finder& bytes, bool keepEmpty) {
    std::size_t start = bytes.skipDelimiters(0);
    if (start == kNoPosition) {
        return;
    }

    // A token of one piece is stored straight from the input; only pieces
    // that join into one token are gathered here first.
    std::string joined;
    bool joining = false;
    for (;;) {
        std::size_t pieceBegin = start;
        std::size_t pieceEnd = input.size();
        std::size_t pos = kNoPosition;
        if (bytes.isQuote(input[start])) {
            pieceBegin = start + 1;
            const std::size_t close = bytes.findClosingQuote(input[start], start + 1);
            if (close != kNoPosition) {
                pieceEnd = close;
                pos = close + 1;
            }
        } else {
            const std::size_t end = bytes.findStop(start);
            pieceEnd = end;
            if (end < input.size() && !bytes.isTerminator(input[end])) {
                pos = end;
            }
        }
        const std::string_view piece = input.substr(pieceBegin, pieceEnd - pieceBegin);

        const std::size_t next = (pos == kNoPosition || pos >= input.size()) ? kNoPosition : bytes.skipDelimiters(pos);

        if (pos == kNoPosition || keepEmpty || next != pos) {
            std::string_view token = piece;
            if (joining) {
                joined.append(piece);
                token = joined;
            }
            const std::string_view stripped = stripWhiteSpace(token);
            if (keepEmpty || !stripped.empty()) {
                tokens.add(stripped);
            }
            joined.clear();
            joining = false;
        } else {
            joined.append(piece);
            joining = true;
        }

        if (next == kNoPosition) {
            return;
        }
        start = next;
    }
}

// The one byte every member of set is, if it holds exactly one value.
bool singleByte(std::string_view set, char& byte) {
    if (set.empty() || set.find_first_not_of(set[0]) != std::string_view::npos) {
        return false;
    }
    byte = set[0];
    return true;
}

void splitAnySets(std::string_view input, TokenList& tokens, std::string_view delimiters, std::string_view quotes,
                  std::string_view terminators, bool keepEmpty) {
    char delimiter = 0;
    char quote = 0;
    const bool oneQuoteOrNone = quotes.empty() || singleByte(quotes, quote);
    if (terminators.empty() && singleByte(delimiters, delimiter) && oneQuoteOrNone &&
        (quotes.empty() || quote != delimiter)) {
        // The settings scans' sets (a blank, no quote) and those with one
        // quote byte more: without empty tokens, every token is a field
        // between delimiters outside quotes.
        if (!keepEmpty && quotes.empty()) {
            const char* const inputEnd = input.data() + input.size();
            forEachQuotedField(input, delimiter, delimiter,
                               [&](std::string_view field, bool) { tokens.addStripped(field, inputEnd); });
            return;
        }
        if (!keepEmpty) {
            forEachCompactedFieldBatch(input, delimiter, quote,
                                       [&](const compactedfield::Batch& batch) { tokens.addStripped(batch); });
            return;
        }
        // Without a quote the second byte repeats the delimiter: a piece
        // never starts at a delimiter, so no piece then counts as quoted.
        const char quoteOrDelimiter = quotes.empty() ? delimiter : quote;
        MaskFinder finder(input, delimiter, quoteOrDelimiter);
        splitAnySets(input, tokens, finder, keepEmpty);
        return;
    }
    const SplitBytes bytes(delimiters, quotes, terminators);
    TableFinder finder(input, bytes);
    splitAnySets(input, tokens, finder, keepEmpty);
}

}  // namespace

std::string trimLeft(const std::string& text, const std::string& set) {
    return std::string(stripLeft(text, ByteSet(set)));
}

std::string trimRight(const std::string& text, const std::string& set) {
    return std::string(stripRight(text, ByteSet(set)));
}

void splitTokens(const std::string& input, std::vector<std::string>& tokens, const std::string& delimiters,
                 const std::string& quotes, const std::string& terminators, bool keepEmpty) {
    TokenList list(tokens);
    try {
        splitAnySets(input, list, delimiters, quotes, terminators, keepEmpty);
    } catch (...) {
        list.finish();
        throw;
    }
    list.finish();
}

}  // namespace gtm::import
