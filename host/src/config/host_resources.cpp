/*
 * Gives access to the embedded scripts and window icon by fixed path, as views of the compiled-in
 * bytes that callers need not free.
 */
#include "config/host_resources.h"

#include "config/embedded_file.h"

#include <stdexcept>
#include <string>

namespace orvane {
namespace {

const EmbeddedFile& resource(std::string_view path)
{
    for (std::size_t i = 0; i < host_resources_count; ++i)
        if (host_resources[i].path == path)
            return host_resources[i];
    // The paths asked for are constants in the code, so a miss is a build or programming mistake,
    // not bad input.
    throw std::logic_error("resource not embedded: " + std::string(path));
}

std::string_view text(std::string_view path)
{
    auto data = resource(path).data;
    // The length comes from the span; do not rely on a terminating null.
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

} // namespace

std::string_view bridge_script()
{
    return text("/src/bridge/scripts/bridge.js");
}
std::string_view shell_open_script()
{
    return text("/src/bridge/scripts/shell_open.js");
}
std::span<const unsigned char> default_window_icon_rgba()
{
    return resource("/icons/32x32.rgba").data;
}

} // namespace orvane
