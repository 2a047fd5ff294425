#pragma once

#include <string_view>

namespace cffreport {

// Why a file could not be reported, in the words scripts match on (the
// "kind" of a JSON error entry).
enum class ErrorKind {
    NotFound,    // no such file
    NotHdf5,     // there, readable, but not an HDF5 file
    Refused,     // an HDF5 file that HDF5 refuses to open (locked, cut short, held open)
    NotRegular,  // a directory, device or other non-file
    Permission,  // the operating system refused to open it
    Format,      // HDF5, but it breaks the case-file layout
    Changed,     // the file changed while it was read
    Memory,      // memory ran out
    Settings,    // a settings text that the reader's scans refuse
    Plugin,      // the plug-in could not be loaded or used
    Other,
};

// "not-found", "not-hdf5", ...
std::string_view errorKindName(ErrorKind kind);

}  // namespace cffreport
