/*
 * Streams a gzip-compressed tar archive from memory or a file onto the disk through libarchive.
 * Both entry points open a reader and pass it to unpack(), which takes one entry at a time: check
 * the names, fix the mode, place the paths under the destination, then write header and data. The
 * checks need the names as the archive gives them, so they come before the paths are made
 * absolute. Failures leave as UpdaterError, with the entries written so far still on disk, and the
 * smart pointers free the libarchive handles.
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

// Readers and writers are the same C type, `archive`, but each has its own free function, hence
// two deleters.
struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// Takes the handle on which the call failed, the reader or the writer, because libarchive keeps
// the error text there; that text may be null.
[[noreturn]] void damaged(archive* a)
{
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
    // Tested before the file type, since a hard link's entry can also carry the type of a regular
    // file. Its target names another entry from the archive's root, so it follows the rule for
    // entry paths.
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
        // Unlike a hard link's target, this one is read from the link's own folder, so the check
        // needs `path` too. A missing target is passed on as an empty one.
        const char* target = archive_entry_symlink(entry);
        if (auto problem = symlink_target_problem(path, target ? target : ""))
            refused(*problem);
        return;
    }
    default:
        refused(std::string("special file ") + path);
    }
}

// The mode an entry is written with: 0755 for folders and files anyone may run, 0644 otherwise.
void fix_mode(archive_entry* entry)
{
    auto type = archive_entry_filetype(entry);
    if (type == AE_IFLNK)
        return;
    // One execute bit, whoever it is for, is enough: 0700 becomes 0755 and 0600 becomes 0644.
    // Setting the whole permission also drops special bits, so 04755 becomes 0755.
    bool executable = type == AE_IFDIR || (archive_entry_perm(entry) & 0111) != 0;
    archive_entry_set_perm(entry, executable ? 0755 : 0644);
}

// `written` belongs to the caller and runs on across entries, so the limit holds for the archive
// as a whole: with 256 MiB allowed, a 200 MiB file followed by a 60 MiB one is refused during the
// second.
void copy_data(archive* reader, archive* writer, std::uint64_t& written, const UnpackLimits& limits)
{
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return;
        // Here and in the calls below, a result of ARCHIVE_WARN is tolerated and only a worse one,
        // which has a lower value, ends the unpacking.
        if (r < ARCHIVE_WARN)
            damaged(reader);
        // Counted as it is unpacked, whatever the headers announce (sparse files included).
        written += size;
        // Compared before the block is written, so the block that goes over the limit does not
        // reach the disk. Exactly `limits.bytes` still passes.
        if (written > limits.bytes)
            refused("it unpacks to more than " + std::to_string(limits.bytes) + " bytes");
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            damaged(writer);
    }
}

void unpack(archive* reader, const std::filesystem::path& destination, const UnpackLimits& limits)
{
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    if (!writer)
        throw UpdaterError("the update archive could not be unpacked: out of memory");
    // libarchive's own guards stay on behind the checks above: no writing through links, no
    // "..". Entries are written under the destination's real path, so that no folder above
    // them is a link. The modes set by fix_mode are written as they are, without the umask.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    std::error_code error;
    // The folder must exist for this to succeed. The error-code form is used so that a failure can
    // be thrown as UpdaterError, not as a filesystem exception.
    const auto root = std::filesystem::canonical(destination, error);
    if (error)
        throw UpdaterError("the update could not be unpacked into " + destination.string() + ": " +
                           error.message());

    std::uint64_t written = 0, entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        int r = archive_read_next_header(reader, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            damaged(reader);
        // Folders and links count as well as files. With a limit of 10000, the 10001st header is
        // refused before anything of it is written.
        if (++entries > limits.entries)
            refused("it holds more than " + std::to_string(limits.entries) + " entries");
        check_entry(entry);
        fix_mode(entry);

        // Joining an absolute path to `root` would replace `root` altogether; check_entry has
        // refused such paths by now.
        archive_entry_set_pathname(entry, (root / archive_entry_pathname(entry)).c_str());
        // The writer opens this target as a path of its own, so it needs the root too, or it would
        // be looked up from the working directory. A symbolic link's target stays as it is,
        // relative to the link.
        if (const char* target = archive_entry_hardlink(entry))
            archive_entry_set_hardlink(entry, (root / target).c_str());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            damaged(writer.get());
        if (archive_entry_size(entry) > 0)
            copy_data(reader, writer.get(), written, limits);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            damaged(writer.get());
    }
    // libarchive leaves some work on folders, such as their times, until the close. Closing here
    // lets a failure be reported, which the deleter would drop.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        damaged(writer.get());
}

std::unique_ptr<archive, ReaderDeleter> tar_gz_reader()
{
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    if (!reader)
        throw UpdaterError("the update archive could not be unpacked: out of memory");
    // Only these two are switched on, so other compressions and archive formats are not recognised
    // and fail as damage.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    return reader;
}

} // namespace

void unpack_tar_gz(std::span<const std::uint8_t> bytes, const std::filesystem::path& destination,
                   const UnpackLimits& limits)
{
    auto reader = tar_gz_reader();
    // The reader works on the caller's bytes in place, so they must stay valid until this function
    // returns.
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        damaged(reader.get());
    unpack(reader.get(), destination, limits);
}

void unpack_tar_gz_file(const std::filesystem::path& file, const std::filesystem::path& destination,
                        const UnpackLimits& limits)
{
    auto reader = tar_gz_reader();
    // Read in blocks of 64 KiB, so the compressed file is not held in memory as a whole.
    if (archive_read_open_filename(reader.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK)
        damaged(reader.get());
    unpack(reader.get(), destination, limits);
}

} // namespace orvane::updater
