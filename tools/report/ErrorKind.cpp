/*
 * Gives each error kind a fixed lower-case name for output.
 */
#include "tools/report/ErrorKind.h"

namespace cffreport {

std::string_view errorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotFound: return "not-found";
        case ErrorKind::NotHdf5: return "not-hdf5";
        case ErrorKind::Refused: return "refused";
        case ErrorKind::NotRegular: return "not-regular";
        case ErrorKind::Permission: return "permission";
        case ErrorKind::Format: return "format";
        case ErrorKind::Changed: return "changed";
        case ErrorKind::Memory: return "memory";
        case ErrorKind::Settings: return "settings";
        case ErrorKind::Plugin: return "plugin";
        case ErrorKind::Other: return "other";
    }
    // Reached by a value that matches no enumerator. The switch has no default label, so compilers
    // can warn when a new kind lacks a case.
    return "other";
}

}  // namespace cffreport
