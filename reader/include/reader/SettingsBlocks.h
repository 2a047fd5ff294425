#pragma once

namespace gtm::import {

// Names of the settings blocks of a case file that the reader uses.
inline constexpr const char* kLocationModelBlock = "Location Model";
inline constexpr const char* kThreadVariablesBlock = "Thread Variables";
inline constexpr const char* kTavorinVariablesBlock = "Tavorin Variables";

}  // namespace gtm::import
