#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/cff-standin/CallLog.h"
#include "tests/cff-standin/StandInCase.h"

#define STANDIN_CFF_API __attribute__((visibility("default")))

namespace zelvor {

// The kinds a caller passes, declared as this library sees them: 32-bit
// values, of which it knows the ones its callers are known to pass.
enum class CffZoneClass : std::int32_t {};
enum class CffFaceZoneInfoType : std::int32_t {};
enum class CffCellZoneInfoType : std::int32_t {};
enum class CffZoneSizeType : std::int32_t {};
enum class CffZoneStringInfoType : std::int32_t {};

// The zone queries. An output the library has a value for gets that value
// added to what it holds (strings appended to, lists pushed back onto); one
// it has no value for is left as it is. Integer outputs are always written.
class STANDIN_CFF_API CffBase {
public:
    static const std::string _defaultSettingsPath;

    CffBase(const CffBase&) = delete;
    CffBase& operator=(const CffBase&) = delete;
    virtual ~CffBase();

    // Appends the ids of the class (2 face zones, 3 cell zones) in the order
    // the description lists them; false for another class.
    virtual bool listZoneIds(CffZoneClass zoneClass, std::vector<std::int32_t>& ids);

    void getFaceZoneInfo(std::int32_t zoneId, CffFaceZoneInfoType kind, std::int32_t& value) const;
    void getCellZoneInfo(std::int32_t zoneId, CffCellZoneInfoType kind, std::int32_t& value) const;
    void getZoneSizeInfo(std::int32_t zoneId, CffZoneSizeType kind, std::uint64_t& size) const;
    void getZoneStringInfo(std::int32_t zoneId, CffZoneStringInfoType kind, std::string& text) const;

    void getFaceCellZone0Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds);
    void getFaceCellZone1Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds);

protected:
    explicit CffBase(cffstandin::CallLog log);

    cffstandin::CallLog log_;
    cffstandin::StandInCase case_;  // empty until the provider has read the description
};

}  // namespace zelvor
