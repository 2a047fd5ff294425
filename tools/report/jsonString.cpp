#include "tools/report/jsonString.h"

#include <nlohmann/json.hpp>

namespace cffreport {

void writeJsonString(std::ostream& out, std::string_view text) {
    // One small value at a time: nlohmann's escaping without a whole document.
    out << nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace cffreport
