#pragma once

#include <string>

#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/CollectedModel.h"

namespace cffmodel {

// Reads case files through a model builder the plug-in handed out, the way a
// host does, and turns every way a file can fail into a CaseError of its kind
// with one clear sentence (NotACaseFile for files that are no case file at
// all).
class CaseReader {
public:
    explicit CaseReader(gtm::IModelBuilder& builder) : builder_(builder) {}

    // The model of fileName as the builder reports it to a collecting sink.
    gtm::host::CollectedModel buildModel(const std::string& fileName);

    // The file's "Location Model" settings text; empty when the file has none.
    std::string modelSettings(const std::string& fileName);

    // The file's case description as --description prints it, read through
    // the CFF library alone.
    static std::string description(const std::string& fileName);

private:
    // The checks that come before the builder is given the file.
    void checkCandidate(const std::string& fileName);

    gtm::IModelBuilder& builder_;
};

}  // namespace cffmodel
