#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cff-location-model/host/CollectedModel.h"

namespace cffmodel {

// A Graphviz graph of one case file's zone connectivity: cell zones are
// nodes; a face zone with cell zones on both sides is an edge between them;
// a face zone with cell zones on one side only (or none) gets a boundary node
// of its own, labelled with its name and type; periodic partner pairs are
// dashed edges. Several graphs may follow one another in one output.
void writeDotGraph(std::ostream& out, const std::string& fileName, const gtm::host::CollectedModel& model);

// text as the body of a DOT double-quoted string: printable (printable.h),
// with backslashes, quotes and ampersands escaped so that Graphviz shows the
// bytes literally.
std::string dotQuoted(std::string_view text);

}  // namespace cffmodel
