/*
 * Builds a small gzip-compressed tar in memory through libarchive, or reads a ready archive from
 * disk, and returns the bytes in a string either way. When building, libarchive hands its finished
 * output to a callback that appends to the result string. Entries are written one after another,
 * and the archive must be closed before the string holds a complete file.
 */
#include "release/release_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ridesim {
namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFreer {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Returning the full length tells libarchive that the whole block was consumed.
int collect(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<std::string*>(client)->append(static_cast<const char*>(buffer), length);
    return static_cast<int>(length);
}

ssize_t collectWrite(archive* a, void* client, const void* buffer, size_t length)
{
    return collect(a, client, buffer, length);
}

} // namespace

std::string buildReleaseArchive(std::string_view version)
{
    std::string out;
    std::unique_ptr<archive, ArchiveCloser> writer(archive_write_new());
    archive_write_add_filter_gzip(writer.get());
    archive_write_set_format_pax_restricted(writer.get());
    // A last block size of 1 turns off padding, so the output ends where the gzip stream ends.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    if (archive_write_open(writer.get(), &out, nullptr, collectWrite, nullptr) != ARCHIVE_OK)
        throw std::runtime_error(std::string("release archive: ") + archive_error_string(writer.get()));

    auto add = [&](const std::string& name, const std::string& content, int mode) {
        std::unique_ptr<archive_entry, EntryFreer> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), name.c_str());
        // Mode 0755 with empty content means a folder, as for "orvane/"; an empty 0644 entry would
        // still be a regular file.
        archive_entry_set_filetype(entry.get(), mode == 0755 && content.empty() ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), mode);
        // The tar header carries the size and precedes the data, so the size must be set before
        // the header is written.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(content.size()));
        archive_write_header(writer.get(), entry.get());
        if (!content.empty())
            archive_write_data(writer.get(), content.data(), content.size());
    };
    add("orvane/", "", 0755);
    add("orvane/VERSION", std::string(version) + "\n", 0644);
    add("orvane/README", "Stand-in release " + std::string(version) + " served by ride-sim.\n", 0644);
    add("orvane/.orvane-manifest", "README\nVERSION\n", 0644); // the files the release puts there
    // Closing flushes the remaining data and the gzip trailer into `out`. Left to the deleter,
    // that would happen only after the return value was formed, and a failure could not be
    // reported.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        throw std::runtime_error(std::string("release archive: ") + archive_error_string(writer.get()));
    return out;
}

std::string readReleaseArchive(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot read the release archive");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace ridesim
