#pragma once

#include <cstdint>
#include <string>

#include "tests/cff-standin/CffBase.h"

namespace zelvor {

enum class CffDataClass : std::int32_t {};

// The provider of one description. Every call, its creation and its deletion
// included, goes to the log named after the file: fileName + ".calls".
class STANDIN_CFF_API CffFileProvider : public CffBase {
public:
    explicit CffFileProvider(const std::string& fileName);
    ~CffFileProvider() override;

    // Reads the description; throws std::runtime_error when it cannot.
    bool startReading(const std::string& fileName, CffDataClass dataClass);

    // Appends the block's text to text; leaves text as it is and returns
    // false when the description has no such block.
    virtual bool readSettingsText(int caseIndex, const std::string& blockName, std::string& text,
                                  const std::string& settingsPath);
};

}  // namespace zelvor
