#pragma once

#include <stdexcept>
#include <string>

namespace gtm::host {

// A plug-in that cannot be loaded or used: the message names the plug-in file
// and what went wrong.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gtm::host
