/*
 * Feeds a file's figures, or failing those its error, to the JSON writer, and drains the text
 * written so far.
 */
#include "python/src/SummaryJson.h"

#include <utility>

namespace cffpy {

void SummaryJson::add(const std::string& file, const SummaryEntry& entry) {
    if (entry.summary) {
        document_.addSummary(file, *entry.summary);
    } else if (entry.error) {
        document_.addError(file, *entry.error);
    }
}

std::string SummaryJson::take() {
    std::string written = std::move(text_).str();
    // Emptied so that the next take returns only later text.
    text_.str({});
    return written;
}

}  // namespace cffpy
