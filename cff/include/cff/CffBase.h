#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cff/CffCellZoneInfoType.h"
#include "cff/CffExport.h"
#include "cff/CffFaceZoneInfoType.h"
#include "cff/CffZoneClass.h"
#include "cff/CffZoneSizeType.h"
#include "cff/CffZoneStringInfoType.h"

namespace zelvor {

class ZoneTables;

// The zone queries of a case file. A derived provider loads the tables; every
// query then answers from memory. Queries for ids the tables do not hold write
// 0 or an empty output, so a caller can always rely on the output being set.
class ZELVOR_CFF_API CffBase {
public:
    // Where settings blocks live inside a case file: "/settings".
    static const std::string _defaultSettingsPath;

    CffBase();
    CffBase(const CffBase&) = delete;
    CffBase& operator=(const CffBase&) = delete;
    virtual ~CffBase();

    // Replaces the contents of ids with the ids of the class, in file order.
    // Returns false for a class the library does not know (ids left empty).
    virtual bool listZoneIds(CffZoneClass zoneClass, std::vector<std::int32_t>& ids);

    void getFaceZoneInfo(std::int32_t zoneId, CffFaceZoneInfoType kind, std::int32_t& value) const;
    void getCellZoneInfo(std::int32_t zoneId, CffCellZoneInfoType kind, std::int32_t& value) const;
    void getZoneSizeInfo(std::int32_t zoneId, CffZoneSizeType kind, std::uint64_t& size) const;
    void getZoneStringInfo(std::int32_t zoneId, CffZoneStringInfoType kind, std::string& text) const;

    // Replace the contents of cellZoneIds with the cell zones on side 0 (side 1)
    // of the face zone, in file order, duplicates kept.
    void getFaceCellZone0Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds);
    void getFaceCellZone1Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds);

protected:
    // Installs freshly loaded tables (or empty ones) for the queries to use.
    void setZoneTables(std::unique_ptr<ZoneTables> tables);

private:
    std::unique_ptr<ZoneTables> tables_;
};

}  // namespace zelvor
