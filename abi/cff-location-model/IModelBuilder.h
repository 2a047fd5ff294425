#pragma once

#include <cstdint>
#include <string>

#include "cff-location-model/IModelSink.h"

namespace gtm {

// A model reader as the host sees it. Slot order is the host's: buildModel,
// readModelSettings, isSupportedFile, then the destructor.
class IModelBuilder {
public:
    virtual bool buildModel(const std::string& fileName, IModelSink& sink, std::int32_t& status) = 0;
    virtual bool readModelSettings(const std::string& fileName, std::string& text) = 0;
    virtual bool isSupportedFile(const std::string& fileName) = 0;
    virtual ~IModelBuilder() {}
};

}  // namespace gtm
