#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cffstandin {

// The stand-in's record of the calls a caller makes, one line per call,
// appended to a file as each call comes, so that what a process did before it
// died is kept. A call that gets an output logs the state the output was in
// when the call came ("getZoneStringInfo 2 0 out=\"\""); integer outputs are
// always written and are not logged.
class CallLog {
public:
    explicit CallLog(std::string path);

    void write(const std::string& line) const;

    static std::string output(const std::string& text);
    static std::string output(const std::vector<std::int32_t>& ids);

private:
    std::string path_;
};

}  // namespace cffstandin
