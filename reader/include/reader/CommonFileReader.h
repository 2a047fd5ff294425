#pragma once

#include <cstdint>
#include <string>

#include "cff-location-model/IModelBuilder.h"

namespace gtm::import {

// The CFF model reader. It holds no state: every call opens its own data
// provider and deletes it before returning, also when an exception passes.
//
// Nothing is caught on the way: what the CFF library or the sink throws
// reaches the caller, after the provider is deleted.
class CommonFileReader final : public IModelBuilder {
public:
    // Builds the model of fileName into sink; false when the file does not
    // open. May throw:
    // - zelvor::CffFormatError (a std::runtime_error) for a damaged or
    //   hostile case file, one whose reading would pass its memory budget,
    //   and one that changed while it was read; the message names the file
    //   and the dataset;
    // - std::invalid_argument ("invalid stoi argument") and std::out_of_range
    //   ("stoi argument out of range") for zone ids in the "Tavorin Variables"
    //   settings that are not numbers or do not fit;
    // - std::bad_alloc when memory runs out;
    // - whatever the sink throws.
    bool buildModel(const std::string& fileName, IModelSink& sink, std::int32_t& status) override;
    // The "Location Model" settings text of fileName into text; false when
    // the file does not open or has no such block. May throw
    // zelvor::CffFormatError and std::bad_alloc as buildModel does.
    bool readModelSettings(const std::string& fileName, std::string& text) override;
    bool isSupportedFile(const std::string& fileName) override;
};

}  // namespace gtm::import
