#pragma once

namespace cfftools {

// The exit statuses of both tools, so that scripts can treat them alike.
inline constexpr int kExitSuccess = 0;  // everything asked for was done
inline constexpr int kExitFailure = 1;  // a file, the plug-in or the output failed
inline constexpr int kExitUsage = 2;    // the command line was refused

}  // namespace cfftools
