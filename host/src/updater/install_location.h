#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::updater {

// The file in a release's top folder that lists everything the release put there, one relative
// path a line, folders with a trailing "/". An update replaces only a folder that holds it.
inline constexpr std::string_view manifest_file_name = ".orvane-manifest";

// What the settings page shows when the installation shares its folder with other files.
inline constexpr std::string_view not_own_folder_message =
    "Orvane can only update itself in a folder of its own";

// The folder an installation of the program occupies: the folder holding its executable.
std::filesystem::path installation_folder_of(const std::filesystem::path& executable);

// Whether `folder` holds a release's manifest: an unpacked release archive, which updates itself.
// Anything else (the Debian package's /usr/bin, a copied executable) gets updates elsewhere.
bool holds_release_manifest(const std::filesystem::path& folder);

// The entries below `folder` (relative paths, folders with a trailing "/") that its manifest does
// not list, the manifest itself aside. Links are not followed. Throws UpdaterError when the
// manifest is missing or cannot be read.
std::vector<std::string> unlisted_entries(const std::filesystem::path& folder);

// Whether `folder` holds a readable manifest and every entry it lists.
bool is_whole_release(const std::filesystem::path& folder);

// Throws UpdaterError starting with not_own_folder_message unless `folder` holds a manifest and
// nothing it does not list.
void require_folder_of_its_own(const std::filesystem::path& folder);

} // namespace orvane::updater
