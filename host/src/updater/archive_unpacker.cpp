/*
 * Streams a compressed tar archive from memory to disk through a libarchive reader and a disk
 * writer. For each entry the header is read, the names are checked as the archive gives them, then
 * rewritten to lie under the destination; header, data and finish are written in that order. A
 * failed step throws and leaves the entries already written in place.
 */
#include "updater/archive_unpacker.h"

#include "updater/archive_paths.h"
#include "updater/updater_error.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

namespace orvane::updater {
namespace {

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

[[noreturn]] void damaged(archive* a)
{
    // The text belongs to the archive handle, so it is copied into the exception before unwinding
    // frees the handle. It is null when no error text was set.
    const char* why = archive_error_string(a);
    throw UpdaterError(std::string("the update archive could not be unpacked: ") +
                       (why ? why : "unknown error"));
}

[[noreturn]] void refused(const std::string& why)
{
    throw UpdaterError("the update archive was refused: " + why);
}

// Refuses anything but a folder, a file, a hard link or a symbolic link that stays inside.
void check_entry(archive_entry* entry)
{
    const char* path = archive_entry_pathname(entry);
    if (!path)
        refused("an entry has no name");
    if (auto problem = entry_path_problem(path))
        refused(*problem);
    // Tested before the file type, since a hard link is marked by its target and not by a type of
    // its own. That target is a path from the archive's root, so it gets the same check as an
    // entry name.
    if (const char* target = archive_entry_hardlink(entry)) {
        if (auto problem = entry_path_problem(target))
            refused(*problem);
        return;
    }
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return;
    case AE_IFLNK: {
        const char* target = archive_entry_symlink(entry);
        // A missing target is passed as "", which symlink_target_problem refuses.
        if (auto problem = symlink_target_problem(path, target ? target : ""))
            refused(*problem);
        return;
    }
    default:
        refused(std::string("special file ") + path);
    }
}

// Blocks are handed over with their offset, so a gap in a sparse file does not shift the data
// after it.
void copy_data(archive* reader, archive* writer)
{
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return;
        // libarchive's failure codes are negative and fall with severity, so this lets warnings
        // pass and stops on anything worse.
        if (r < ARCHIVE_WARN)
            damaged(reader);
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            damaged(writer);
    }
}

} // namespace

void unpack_tar_gz(std::span<const std::uint8_t> bytes, const std::filesystem::path& destination)
{
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    if (!reader || !writer)
        throw UpdaterError("the update archive could not be unpacked: out of memory");
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // libarchive's own guards stay on behind the checks above: no writing through links, no
    // "..". Entries are written under the destination's real path, so that no folder above
    // them is a link.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    std::error_code error;
    const auto root = std::filesystem::canonical(destination, error);
    if (error)
        throw UpdaterError("the update could not be unpacked into " + destination.string() + ": " +
                           error.message());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        damaged(reader.get());

    for (;;) {
        archive_entry* entry = nullptr;
        int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            damaged(reader.get());
        check_entry(entry);

        // Must follow check_entry: joining an absolute path would drop `root` altogether, so
        // "/etc/a" would stay "/etc/a". Symbolic link targets are not rewritten, as they are read
        // from the link's own folder.
        archive_entry_set_pathname(entry, (root / archive_entry_pathname(entry)).c_str());
        if (const char* target = archive_entry_hardlink(entry))
            archive_entry_set_hardlink(entry, (root / target).c_str());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            damaged(writer.get());
        if (archive_entry_size(entry) > 0)
            copy_data(reader.get(), writer.get());
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            damaged(writer.get());
    }
    // Closing applies folder times and permissions that libarchive puts off until the contents are
    // written, so a failure here counts as well.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        damaged(writer.get());
}

} // namespace orvane::updater
