/*
 * Serves the embedded UI: a request path is matched to a table entry, its bytes are decompressed,
 * and a content type is chosen from the extension. Paths that look like pages fall back to the
 * root document. Nothing is cached, so each request decompresses its file again.
 */
#include "config/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace orvane {
namespace {

constexpr std::string_view root_document = "/index.html";

std::string_view extension_of(std::string_view path)
{
    // Only the last segment counts, so "/v1.2/hud" has no extension. Without a slash, rfind gives
    // npos, and adding 1 wraps to 0, which keeps the whole path.
    auto name = path.substr(path.rfind('/') + 1);
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::optional<std::string> decompress(const EmbeddedFile& file)
{
    std::string out(file.original_size, '\0');
    // Goes in as the room available and comes back as the number of bytes written.
    std::size_t size = out.size();
    auto result = BrotliDecoderDecompress(file.data.size(), file.data.data(), &size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
    // Output shorter than the recorded size is refused too, as the buffer's tail would still be
    // zeros.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.original_size)
        return std::nullopt;
    return out;
}

} // namespace

std::string_view content_type_for(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"ico", "image/x-icon"},
        {"woff2", "font/woff2"},
        {"woff", "font/woff"},
        {"ttf", "font/ttf"},
        {"txt", "text/plain; charset=utf-8"},
    }};
    auto ext = extension_of(path);
    // The match is case-sensitive: "PNG" gets the generic binary type.
    auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == ext; });
    return it == types.end() ? "application/octet-stream" : it->second;
}

const EmbeddedFile* AssetTable::find(std::string_view path) const
{
    auto it =
        std::find_if(files_.begin(), files_.end(), [&](const EmbeddedFile& f) { return f.path == path; });
    // The pointer refers to the caller's array, which the table views but does not own.
    return it == files_.end() ? nullptr : &*it;
}

std::optional<Asset> AssetTable::resolve(std::string_view request_path) const
{
    std::string_view path = request_path == "/" ? root_document : request_path;
    const EmbeddedFile* file = find(path);
    // "/hud" gets the root document, while "/missing.js" stays not found, so a script request is
    // not answered with HTML.
    if (!file && extension_of(path).empty()) {
        // `path` is changed as well because the content type is taken from it below; "/hud" itself
        // would give the generic binary type.
        path = root_document;
        file = find(path);
    }
    if (!file)
        return std::nullopt;
    auto bytes = decompress(*file);
    if (!bytes)
        return std::nullopt;
    return Asset{std::string(content_type_for(path)), std::move(*bytes)};
}

} // namespace orvane
