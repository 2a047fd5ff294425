#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "cff-location-model/host/CollectedModel.h"

namespace cffmodel {

// One Graphviz digraph of the zone connectivity of every file of a run, each
// file a cluster of its own: cell zones are nodes; a face zone with cell zones
// on both sides is an edge from each on side 0 to each on side 1; a face zone
// with cell zones on one side only (or none) gets a boundary node of its own,
// labelled with its name and type; periodic partner pairs are dashed
// undirected edges. Node names carry the file's number, so that clusters never
// share a node.
class DotGraph {
public:
    // Writes the opening of the graph.
    explicit DotGraph(std::ostream& out);

    void addFile(const std::string& fileName, const gtm::host::CollectedModel& model);
    // A file's cluster written ahead of its place by writeDotCluster with
    // kClusterNumberMark for its number, which it gets here.
    void addCluster(std::string_view cluster);

    // Closes the graph.
    void finish();

private:
    std::ostream& out_;
    std::size_t files_ = 0;
};

// Stands for the file's number in a cluster written before the number is
// known (by a worker of cff-model --jobs): a control byte, which the text of
// a cluster never holds otherwise, since every name in it is dotQuoted.
inline constexpr char kClusterNumberMark = '\x01';

// The cluster of one file, its nodes named with the file's number.
void writeDotCluster(std::ostream& out, const std::string& number, const std::string& fileName,
                     const gtm::host::CollectedModel& model);

// text as the body of a DOT double-quoted string: printable (printable.h),
// with backslashes, quotes and ampersands escaped so that Graphviz shows the
// bytes literally.
std::string dotQuoted(std::string_view text);

}  // namespace cffmodel
