#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ridesim {

// A gzip-compressed tar archive of a small stand-in install folder: "orvane/VERSION" and "orvane/README".
std::string buildReleaseArchive(std::string_view version);

// The bytes of an archive file given on the command line.
std::string readReleaseArchive(const std::filesystem::path& path);

} // namespace ridesim
