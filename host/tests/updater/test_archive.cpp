/*
 * Provides the file and archive helpers shared by the updater tests. Archives are built wholly in
 * memory: libarchive hands its compressed output to a callback that appends it to a string. On
 * disk, tests write files into a TempFolder and compare the outcome with read_file or with a
 * snapshot of the whole tree.
 */
#include "test_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

// Write callback for libarchive; out is the string given to archive_write_open. It must return the
// number of bytes taken, and here that is always the full block.
la_ssize_t append(archive*, void* out, const void* data, size_t size)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

} // namespace

std::string make_tar_gz(const std::vector<TarEntry>& entries)
{
    // Declared before the writer and so destroyed after it, because freeing the writer on an error
    // can still send output here.
    std::string out;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_add_filter_gzip(writer.get());
    archive_write_set_format_pax_restricted(writer.get());
    // A value of 1 turns off padding of the last block, so the string ends where the compressed
    // data ends.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    if (archive_write_open(writer.get(), &out, nullptr, append, nullptr) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer.get()));

    for (const auto& e : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                            archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.path.c_str());
        archive_entry_set_perm(entry.get(), e.mode);
        // A constant time keeps the entry times the same from run to run.
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        switch (e.kind) {
        case TarEntry::Kind::file:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // The size belongs in the header, which is written before the contents, so it has to
            // be known here.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.content.size()));
            break;
        case TarEntry::Kind::folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case TarEntry::Kind::symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), e.content.c_str());
            break;
        case TarEntry::Kind::hardlink:
            // A hard link is stored as a regular file that names its target. It gets no size and
            // no data, since content holds the target path.
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), e.content.c_str());
            break;
        case TarEntry::Kind::char_device:
            archive_entry_set_filetype(entry.get(), AE_IFCHR);
            archive_entry_set_rdev(entry.get(), 0x0103); // like /dev/null
            break;
        case TarEntry::Kind::fifo:
            archive_entry_set_filetype(entry.get(), AE_IFIFO);
            break;
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer.get()));
        if (e.kind == TarEntry::Kind::file && !e.content.empty())
            archive_write_data(writer.get(), e.content.data(), e.content.size());
    }
    // Closing writes the end of the archive and flushes the compressor through append, so out is
    // complete only after this call.
    archive_write_close(writer.get());
    return out;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        auto relative = entry.path().lexically_relative(folder).string();
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be recorded as "dir".
        if (entry.is_symlink())
            found[relative] = "link:" + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            found[relative] = "dir";
        else
            found[relative] = "file:" + read_file(entry.path());
    }
    return found;
}

TempFolder::TempFolder()
{
    std::string name = (std::filesystem::temp_directory_path() / "orvane-updater-test-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X characters in place, so name holds the real
    // path afterwards.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& content)
{
    // Missing parent folders are created, so tests can name deep paths directly. An existing file
    // is overwritten.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty text, so a missing file and an empty one look
    // the same to the caller.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
