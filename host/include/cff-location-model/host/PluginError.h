#pragma once

#include <stdexcept>
#include <string>

#include "cff-location-model/host/HostExport.h"

namespace gtm::host {

// A plug-in that cannot be loaded or used: the message names the plug-in file
// and what went wrong.
class CFF_HOST_EXPORT PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gtm::host
