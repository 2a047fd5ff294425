#pragma once

#include <string_view>

#include "reader/ThreadRecordFields.h"

namespace gtm::import {

using ThreadRecordVisitor = void (*)(void* context, const ThreadRecordFields& record);

// Calls visit for every "(39 (" thread record of text that yields an id, in
// text order, with the record's fields as views into text. Finds the records
// exactly as buildZoneCatalogue does; linear in the length of text.
void forEachThreadRecord(std::string_view text, ThreadRecordVisitor visit, void* context);

template <typename Visit>
void forEachThreadRecord(std::string_view text, Visit& visit) {
    forEachThreadRecord(
        text, [](void* context, const ThreadRecordFields& record) { (*static_cast<Visit*>(context))(record); }, &visit);
}

}  // namespace gtm::import
