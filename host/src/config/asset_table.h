#pragma once

#include "config/embedded_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// One file of the UI, ready to be served.
struct Asset {
    std::string content_type;
    std::string bytes;
};

// The content type served for a file, chosen by its extension.
std::string_view content_type_for(std::string_view path);

// Resolves UI requests against the embedded build of the UI.
class AssetTable {
  public:
    explicit AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

    // The table compiled into this program.
    static AssetTable embedded();

    // "/" is the root document; an unknown path without an extension (a page of the
    // application such as "/hud") is answered with the root document too, so that the page
    // can pick its view. Anything else that is not in the table is not found.
    std::optional<Asset> resolve(std::string_view request_path) const;

    // Whether `path` is exactly one of the files (no fallback to the root document).
    bool contains(std::string_view path) const { return find(path) != nullptr; }

    std::size_t size() const { return files_.size(); }

  private:
    const EmbeddedFile* find(std::string_view path) const;

    std::span<const EmbeddedFile> files_;
};

} // namespace orvane
