#pragma once

#include <string>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The result of resolving an absolute path inside one file.
struct HdfObjectLookup {
    enum class Found {
        Absent,  // a link on the path does not exist
        Group,
        Dataset,
        OtherObject,       // e.g. a committed datatype
        ExternalLink,      // a link that points into another file
        OtherLink,         // a user-defined link kind
        Dangling,          // a soft link whose target does not exist
        RefusedTraversal,  // a soft link whose target passes an external link
    };

    Found found = Found::Absent;
    // The path prefix the finding is about: the full path unless an earlier
    // component was absent, not a group, or an external link.
    std::string where;
    HdfId object;  // open when found is Group or Dataset at the full path
};

}  // namespace zelvor::hdf
