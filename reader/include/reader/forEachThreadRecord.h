#pragma once

#include <cstddef>
#include <string_view>

#include "reader/ByteSet.h"
#include "reader/ThreadRecordFields.h"
#include "reader/findThreadOpener.h"
#include "reader/readPlainThreadRecord.h"

namespace gtm::import {

// Calls visit(fields) for every "(39 (" thread record of text that yields an
// id, in text order, with the record's fields as views into text. Finds the
// records exactly as buildZoneCatalogue does; linear in the length of text.
// A template, so that the caller's per-record work is compiled into the loop.
template <typename Visit>
void forEachThreadRecord(std::string_view text, Visit&& visit) {
    // The first ")" at or after some earlier cursor. While it still lies at or
    // after the current cursor it is also the first one after the cursor, so
    // many openers that share one closer find it without searching again.
    // It starts below every cursor past an opener, so the first record
    // searches.
    std::size_t closer = 0;

    // Where the search for the next opener starts.
    std::size_t from = 0;
    for (;;) {
        // Openers nested back to back stand right where the search starts.
        std::size_t opener = from;
        if (!text.substr(from).starts_with(kThreadOpener)) {
            opener = findThreadOpener(text, from);
            if (opener == std::string_view::npos) {
                break;
            }
        }
        std::size_t cursor = opener + kThreadOpener.size();

        // Openers back to back: each body starts with the next opener, so
        // none names a zone, and the run holds no ")": once one ")" follows
        // the first, the whole run is passed over here, up to the last
        // opener, whose body is read below.
        if (cursor < text.size() && text[cursor] == '(' && text.substr(cursor).starts_with(kThreadOpener)) {
            if (closer < cursor) {
                closer = text.find(')', cursor);
            }
            if (closer == std::string_view::npos) {
                break;
            }
            cursor = skipOpenerRun(text, cursor);
        }

        // Nearly every record is plain: read in one pass, and as its body
        // holds no "(", the next opener lies beyond its closer.
        const char first = cursor < text.size() ? text[cursor] : '\0';
        if (isDigit(first)) {
            ThreadRecordFields plain;
            const std::size_t plainCloser = readPlainThreadRecord(text, cursor, plain);
            if (plainCloser != std::string_view::npos) {
                visit(static_cast<const ThreadRecordFields&>(plain));
                closer = plainCloser;
                from = plainCloser + 1;
                continue;
            }
        }
        // A body that cannot start a number yields no id, so only whether a
        // ")" follows matters; nested openers all take this.
        const bool number = isDigit(first) || isWhiteSpace(first) || first == '+' || first == '-';

        if (closer < cursor) {
            closer = text.find(')', cursor);
        }
        if (closer == std::string_view::npos) {
            break;
        }
        if (number) {
            const ThreadRecordFields record = readThreadRecordFields(text.substr(cursor, closer - cursor));
            // A record without a readable id names no zone; storing it would
            // wipe a good entry with the same id.
            if (record.idRead) {
                visit(record);
            }
        }
        // An opener inside the body starts a record of its own.
        from = cursor;
    }
}

}  // namespace gtm::import
