#pragma once

// Symbols of the CFF libraries that their users link against. Everything else
// in those libraries is hidden.
#define ZELVOR_CFF_API __attribute__((visibility("default")))
