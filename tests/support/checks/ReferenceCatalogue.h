#pragma once

#include <string>

#include "tests/support/checks/PlainForms.h"

namespace cffcheck {

// The zone catalogue of a "Thread Variables" text, built the plain way: copy
// the rest of the text for every search, read each body with an
// std::istringstream. A record whose id the stream cannot read is skipped.
// Quadratic on long texts; fuzz inputs are short.
CatalogueMap referenceCatalogue(const std::string& text);

}  // namespace cffcheck
