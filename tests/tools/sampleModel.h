#pragma once

#include "cff-location-model/host/CollectedModel.h"

namespace cfftest {

// A model with every kind of report: two face zones with cell zones on one
// side, an interior face zone, a periodic and a plain pair, a face zone that
// was excluded but still has links, marked zones.
inline gtm::host::CollectedModel sampleModel() {
    gtm::host::CollectedModel model;
    model.zones = {
        {3, "inlet", 1, "velocity-inlet", 12}, {4, "side-a", 1, "periodic", 0},   {5, "side-b", 1, "periodic", 0},
        {6, "junction", 1, "interior", -4},    {1, "fluid-main", 2, "fluid", -1}, {2, "", 2, "fluid", -1},
    };
    model.links = {
        {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0}, {2, 6, 1}, {2, 9, 0},
    };
    model.pairs = {{5, 4, true}, {9, 6, false}};
    model.maxZoneSize = 1200;
    model.markedZones = {2, 40};
    return model;
}

}  // namespace cfftest
