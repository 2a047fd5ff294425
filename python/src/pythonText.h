#pragma once

#include <string_view>

#include <pybind11/pybind11.h>

namespace cffpy {

// Bytes that came out of a case file as str: UTF-8, with every byte that is
// not valid UTF-8 kept as a lone surrogate ("surrogateescape"), so that
// encoding the str the same way gives the stored bytes back.
pybind11::str storedText(std::string_view bytes);

// A path as os.fsdecode gives it.
pybind11::str pathText(std::string_view bytes);

// Text for a message: undecodable bytes show as \xNN, so it always prints.
pybind11::str messageText(std::string_view bytes);

}  // namespace cffpy
