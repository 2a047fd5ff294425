/*
 * Turns the views read from one record body into owning strings, so the result can outlive that
 * text.
 */
#include "reader/ThreadRecord.h"

#include "reader/ThreadRecordFields.h"

namespace gtm::import {

ThreadRecord parseThreadRecord(std::string_view body) {
    const ThreadRecordFields fields = readThreadRecordFields(body);
    return ThreadRecord{fields.idRead, fields.id, std::string(fields.type), std::string(fields.name)};
}

}  // namespace gtm::import
