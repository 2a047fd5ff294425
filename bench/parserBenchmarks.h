#pragma once

namespace cffbench {

// Registers the benchmarks of the settings-text parsers, each next to a
// memchr pass over the same text.
void registerParserBenchmarks();

}  // namespace cffbench
