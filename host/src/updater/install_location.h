#pragma once

#include <filesystem>

namespace orvane::updater {

// The folder an installation of the program occupies: the folder holding its executable.
std::filesystem::path installation_folder_of(const std::filesystem::path& executable);

// Whether `folder` is shared with other programs (such as /usr/bin), so that swapping it
// for an update would take the other programs with it.
bool is_shared_system_folder(const std::filesystem::path& folder);

} // namespace orvane::updater
