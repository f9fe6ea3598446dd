#include "trainer_link/pairing_message.h"

#include <nlohmann/json.hpp>

namespace orvane {

std::string pairing_message(std::string_view code)
{
    // nlohmann orders object keys, which gives exactly "code" then "type".
    nlohmann::json message{{"code", code}, {"type", "auth"}};
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvane
