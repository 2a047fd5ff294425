#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportSink.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// The files of one run, in the order they are reported.
struct CaseList {
    std::vector<std::string> files;
    // Directories below a named one that could not be listed, by their place
    // in files: each is reported with its error and never read.
    std::map<std::size_t, cffreport::CaseError> unlisted;

    // Reports the error of file, the place of a directory that could not be
    // listed, to sink and returns true; false for any other file.
    bool reportIfUnlisted(std::size_t file, ReportSink& sink) const;
};

// The files that options name: the case files given, then the names of each
// --files-from list in turn. With options.recursive every directory among
// them stands for the files below it whose names end in ".h5", sorted by the
// bytes of their paths; directories inside are walked, symbolic links to
// directories are not followed. Throws FileListError when a list cannot be
// read.
CaseList listCaseFiles(const Options& options);

}  // namespace cffmodel
