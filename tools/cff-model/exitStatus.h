#pragma once

namespace cffmodel {

inline constexpr int kExitSuccess = 0;  // every file was reported
inline constexpr int kExitFailure = 1;  // a file (or the plug-in) failed
inline constexpr int kExitUsage = 2;    // the command line was refused

}  // namespace cffmodel
