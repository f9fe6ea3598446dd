/*
 * Compares an installation folder with the manifest it holds, in both directions: unlisted_entries
 * finds what is on disk but not listed, and is_whole_release looks for what is listed but not on
 * disk. Both load the list through read_manifest, whose exceptions the first passes on and the
 * second turns into false.
 */
#include "updater/install_location.h"

#include "updater/updater_error.h"

#include <fstream>
#include <set>

namespace orvane::updater {
namespace {

// Works on the text of the path and does not resolve links. A trailing slash leaves an empty file
// name, so "/opt/app/" becomes "/opt/app" and parent_path then gives the folder above it.
std::filesystem::path normal(const std::filesystem::path& p)
{
    auto n = std::filesystem::absolute(p).lexically_normal();
    return n.has_filename() ? n : n.parent_path();
}

std::filesystem::path manifest_of(const std::filesystem::path& folder)
{
    return folder / std::string(manifest_file_name);
}

// Accepts both kinds of line end and skips blank lines; repeated entries collapse in the set. A
// symbolic link in the manifest's place is refused, because symlink_status looks at the link
// itself.
std::set<std::string> read_manifest(const std::filesystem::path& folder)
{
    auto path = manifest_of(folder);
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        throw UpdaterError(std::string(not_own_folder_message) + ": " + folder.string() + " holds no " +
                           std::string(manifest_file_name));
    std::ifstream in(path);
    if (!in)
        throw UpdaterError("the release manifest " + path.string() + " cannot be read");
    std::set<std::string> listed;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            listed.insert(line);
    }
    return listed;
}

} // namespace

std::filesystem::path installation_folder_of(const std::filesystem::path& executable)
{
    return normal(executable).parent_path();
}

bool holds_release_manifest(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(manifest_of(folder), error));
}

std::vector<std::string> unlisted_entries(const std::filesystem::path& folder)
{
    const auto listed = read_manifest(folder);
    std::vector<std::string> unlisted;
    std::error_code error;
    // Links are entries like files: the iterator neither follows them nor descends through them.
    std::filesystem::recursive_directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Entries are spelled the way the manifest spells them, with forward slashes and a
        // trailing "/" on folders, so a listed file "lib" does not cover a folder "lib/".
        auto relative = it->path().lexically_relative(folder).generic_string();
        // is_directory follows links, so the second test is what keeps a link to a folder an
        // ordinary entry without a slash.
        bool is_folder = it->is_directory(error) && !it->is_symlink(error);
        if (is_folder)
            relative += '/';
        if (relative == manifest_file_name || listed.contains(relative))
            continue;
        unlisted.push_back(relative);
        if (is_folder)
            it.disable_recursion_pending(); // one name for a whole foreign folder is enough
    }
    // A failed step ends the loop early, and throwing here keeps a partial list from passing for a
    // complete one.
    if (error)
        throw UpdaterError("the installation folder " + folder.string() +
                           " cannot be read: " + error.message());
    return unlisted;
}

bool is_whole_release(const std::filesystem::path& folder)
{
    try {
        for (const auto& entry : read_manifest(folder)) {
            std::error_code error;
            // Looking at the entry itself lets a listed link count as present even when its target
            // is gone.
            auto status = std::filesystem::symlink_status(folder / entry, error);
            if (!std::filesystem::exists(status) ||
                (entry.ends_with('/') && !std::filesystem::is_directory(status)))
                return false;
        }
        return true;
    } catch (const UpdaterError&) {
        return false;
    }
}

void require_folder_of_its_own(const std::filesystem::path& folder)
{
    // A missing manifest already throws in here, with the same opening words as the error below.
    auto unlisted = unlisted_entries(folder);
    if (!unlisted.empty())
        throw UpdaterError(std::string(not_own_folder_message) + ": " + folder.string() + " also holds " +
                           unlisted.front() + (unlisted.size() > 1 ? " and more" : ""));
}

} // namespace orvane::updater
