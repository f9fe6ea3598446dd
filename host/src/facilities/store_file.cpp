/*
 * Reads and writes one JSON object file with a fixed permission mode. A file that cannot be
 * opened, or holds anything but an object, reads as empty.
 */
#include "facilities/store_file.h"

#include "facilities/atomic_file.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>

namespace orvane {

StoreFile::StoreFile(std::filesystem::path path, mode_t mode) : path_(std::move(path)), mode_(mode) {}

nlohmann::json StoreFile::read() const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return nlohmann::json::object();

    struct stat st {};
    // Acts only on bits beyond the allowed mode: 0644 against 0600 leaves 0044, so the file is
    // tightened, while 0400 leaves nothing.
    if (::stat(path_.c_str(), &st) == 0 && (st.st_mode & 07777 & ~mode_) != 0)
        ::chmod(path_.c_str(), mode_);

    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without exceptions, bad input gives a discarded value, which fails the object test below.
    auto content = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!content.is_object()) {
        std::cerr << "[store] " << path_.filename().string()
                  << " is not a JSON object; reading it as empty\n";
        return nlohmann::json::object();
    }
    return content;
}

void StoreFile::write(const nlohmann::json& content) const
{
    write_file_atomically(path_, content.dump(2) + "\n", mode_);
}

} // namespace orvane
