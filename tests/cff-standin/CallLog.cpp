/*
 * Appends call lines to the log, opening and closing the file for each one, and renders an
 * output's state as the suffix of such a line.
 */
#include "tests/cff-standin/CallLog.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include "tests/cff-standin/quoted.h"

namespace cffstandin {

CallLog::CallLog(std::string path) : path_(std::move(path)) {}

void CallLog::write(const std::string& line) const {
    std::ofstream log(path_, std::ios::app | std::ios::binary);
    log << line << '\n';
    log.flush();
    // A failed open, write or flush leaves the stream false, so one test covers them.
    if (!log) {
        throw std::runtime_error("stand-in CFF library: cannot write the call log " + path_);
    }
}

std::string CallLog::output(const std::string& text) { return " out=" + quoted(text); }

// Ids 3 and 5 give " out=[3,5]".
std::string CallLog::output(const std::vector<std::int32_t>& ids) {
    std::string result = " out=[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        result += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    }
    return result + "]";
}

}  // namespace cffstandin
