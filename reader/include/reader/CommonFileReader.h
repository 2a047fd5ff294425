#pragma once

#include <cstdint>
#include <string>

#include "cff-location-model/IModelBuilder.h"

namespace gtm::import {

// The CFF model reader. It holds no state: every call opens its own data
// provider and deletes it before returning, also when an exception passes.
class CommonFileReader final : public IModelBuilder {
public:
    bool buildModel(const std::string& fileName, IModelSink& sink, std::int32_t& status) override;
    bool readModelSettings(const std::string& fileName, std::string& text) override;
    bool isSupportedFile(const std::string& fileName) override;
};

}  // namespace gtm::import
