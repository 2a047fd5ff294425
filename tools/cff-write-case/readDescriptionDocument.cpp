#include "tools/cff-write-case/readDescriptionDocument.h"

#include <set>

#include "tools/cff-write-case/jsonPointer.h"

namespace cffwrite {
namespace {

using nlohmann::json;

// nlohmann's messages start with "[json.exception.parse_error.101] ", which
// tells a user nothing.
std::string withoutExceptionTag(const std::string& message) {
    const auto end = message.find("] ");
    return message.starts_with("[json.exception.") && end != std::string::npos ? message.substr(end + 2) : message;
}

// A number's text as a message shows it: its start and end when it is long.
std::string shortened(const std::string& number) {
    constexpr std::size_t kShown = 24;
    if (number.size() <= 2 * kShown) return number;
    return number.substr(0, kShown) + "..." + number.substr(number.size() - kShown);
}

// nlohmann's id of a number that no double holds (1e400): the text is JSON,
// but the parser refuses it.
constexpr int kNumberOverflow = 406;

// Walks the document as a stream of events and keeps the path of the value
// being read, to name each repeated member name where it occurs and a number
// too large to hold where it stands. The walk stops at the first failure.
class DocumentWalk final : public nlohmann::json_sax<json> {
public:
    explicit DocumentWalk(std::vector<DescriptionProblem>& problems) : problems_(problems) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        frame.token = name;
        if (!frame.names.insert(name).second) {
            if (repeatsListed_ < kRepeatsListed) {
                ++repeatsListed_;
                problems_.push_back({path(), "the member \"" + name + "\" occurs more than once in this object"});
            } else {
                ++repeatsUnlisted_;
            }
        }
        return true;
    }

    // After a walk to the end: what the list of repeated members left out.
    void finish() {
        if (repeatsUnlisted_ > 0) {
            problems_.push_back({"", std::to_string(repeatsUnlisted_) +
                                         " more members occur more than once in their objects (not listed)"});
        }
    }

    // What else was found is left out: in a text that is not JSON it says
    // little.
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        problems_.clear();
        if (e.id == kNumberOverflow) {
            enterValue();
            problems_.push_back(
                {path(), "the number " + shortened(token) + " is too large to hold (more than 1.8e308)"});
        } else {
            problems_.push_back({"", "not valid JSON: " + withoutExceptionTag(e.what())});
        }
        return false;
    }

private:
    // Each listed repeat names its path, which is as long as the document is
    // deep: without a bound, a deep document of repeats would make a report
    // of the square of its size.
    static constexpr std::size_t kRepeatsListed = 100;

    struct Frame {
        bool array = false;
        std::size_t nextIndex = 0;
        std::string token;  // the member name or index being read
        std::set<std::string> names;
    };

    // Array elements get their index as they start.
    void enterValue() {
        if (!frames_.empty() && frames_.back().array) frames_.back().token = std::to_string(frames_.back().nextIndex++);
    }
    bool value() {
        enterValue();
        return true;
    }
    bool open(bool array) {
        enterValue();
        frames_.push_back(Frame{array, 0, {}, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
    // In time of its length: a deep document has long paths.
    std::string path() const {
        std::string out;
        for (const auto& frame : frames_) appendToken(out, frame.token);
        return out;
    }

    std::vector<DescriptionProblem>& problems_;
    std::vector<Frame> frames_;
    std::size_t repeatsListed_ = 0;
    std::size_t repeatsUnlisted_ = 0;
};

}  // namespace

DescriptionDocument readDescriptionDocument(const std::string& text) {
    DescriptionDocument document;
    DocumentWalk walk(document.problems);
    if (!json::sax_parse(text, &walk)) return document;
    walk.finish();
    // The walk accepted the text, so the parser, the same one, accepts it too;
    // anything it still throws is a problem of the description all the same.
    try {
        document.json = json::parse(text);
    } catch (const json::exception& e) {
        document.problems.push_back({"", "not valid JSON: " + withoutExceptionTag(e.what())});
    }
    return document;
}

}  // namespace cffwrite
