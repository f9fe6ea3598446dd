#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// One entry of a tar archive built in a test.
struct TarEntry {
    enum class Kind { file, folder, symlink, hardlink, char_device, fifo };
    std::string path;
    Kind kind = Kind::file;
    std::string content; // file contents, or the link target
    int mode = 0644;
};

// A gzip-compressed tar archive of `entries`, built with libarchive.
std::string make_tar_gz(const std::vector<TarEntry>& entries);

// Everything below `folder`, by relative path: "file:<contents>", "dir", "link:<target>".
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

// A fresh folder under the system's temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);
