#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvane {

// A file compiled into the program by the embed_files build tool.
struct EmbeddedFile {
    std::string_view path;               // request path, with a leading "/"
    std::span<const unsigned char> data; // stored bytes (Brotli-compressed for the UI assets)
    std::size_t original_size;           // size before compression
};

// The UI build, Brotli-compressed (generated from web/dist).
extern const EmbeddedFile ui_assets[];
extern const std::size_t ui_assets_count;

// The scripts injected into every page and the default window icon, stored as they are.
extern const EmbeddedFile host_resources[];
extern const std::size_t host_resources_count;

} // namespace orvane
