#pragma once

#include <map>
#include <optional>
#include <string>

namespace cfftest {

// Sets environment variables for the programs a test starts and puts the
// old values back when it ends.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

    // Loads the test double library into every program started from here on
    // (LD_PRELOAD), past the sanitizers' check that their runtime comes
    // first.
    void preload(const std::string& library);

private:
    void save(const std::string& name);

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace cfftest
