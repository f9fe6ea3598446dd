/*
 * Carries out the two blocking steps of an update. check() asks the feed and returns an Update
 * when the offered version is greater than the running one; the caller later passes it to
 * download_and_install(), which fetches the archive, verifies it in memory and installs it.
 * install_archive() unpacks into a StagingFolder next to the installation and swaps the folders
 * from there. The staging folder's destructor cleans up after success and failure alike.
 */
#include "updater/updater.h"

#include "updater/archive_unpacker.h"
#include "updater/endpoint_url.h"
#include "updater/folder_swap.h"
#include "updater/install_location.h"
#include "updater/minisign.h"
#include "updater/release_feed.h"
#include "updater/updater_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <system_error>

namespace orvane::updater {
namespace {

bool successful(long status)
{
    return status >= 200 && status <= 299;
}

// A fresh folder beside the installation (same file system, so the swap is a rename),
// removed with whatever it still holds: the unpacked archive, or the replaced application.
class StagingFolder {
  public:
    // For "/opt/orvane" the template is "/opt/.orvane.update-XXXXXX"; mkdtemp overwrites the six X
    // characters in place, hence the mutable string. If this throws, no folder was made and the
    // destructor does not run.
    explicit StagingFolder(const std::filesystem::path& installed)
    {
        std::string hidden = ".";
        hidden += installed.filename().string();
        hidden += ".update-XXXXXX";
        std::string name = installed.parent_path() / hidden;
        if (!mkdtemp(name.data())) {
            // Saved at once, since later calls may change errno.
            int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS)
                throw UpdaterError("app installation needs admin privileges");
            throw UpdaterError("the update could not be staged: " + std::string(std::strerror(error)));
        }
        path_ = name;
    }
    ~StagingFolder()
    {
        // The error code overload reports a failed removal without throwing, because this
        // destructor may run while another exception unwinds.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The one folder the archive holds: the new application folder.
std::filesystem::path single_folder(const std::filesystem::path& unpacked)
{
    std::filesystem::path found;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(unpacked)) {
        found = entry.path();
        ++count;
    }
    // symlink_status does not follow links, so a link to a folder is refused as well. With nothing
    // unpacked the count test fails first, and the empty `found` is not looked at.
    if (count != 1 || !std::filesystem::is_directory(std::filesystem::symlink_status(found)))
        throw UpdaterError("the update archive does not hold exactly one application folder");
    return found;
}

void install_archive(std::span<const std::uint8_t> archive, const std::filesystem::path& install_folder)
{
    // A trailing slash leaves an empty file name, so "/opt/orvane/" is cut to "/opt/orvane".
    // Otherwise parent_path() would be the installation itself and the staging folder would be
    // made inside it.
    auto installed = std::filesystem::absolute(install_folder).lexically_normal();
    if (!installed.has_filename())
        installed = installed.parent_path();
    if (is_shared_system_folder(installed))
        throw UpdaterError("the application in " + installed.string() +
                           " shares its folder with other programs and cannot update itself");
    if (!std::filesystem::is_directory(installed))
        throw UpdaterError("the install folder " + installed.string() + " does not exist");

    // Created after the refusals above, so those leave nothing on disk, and kept alive until the
    // swap has finished.
    StagingFolder staging(installed);
    auto unpacked = staging.path() / "unpacked";
    std::filesystem::create_directory(unpacked);
    unpack_tar_gz(archive, unpacked);
    swap_folder(installed, single_folder(unpacked), staging.path() / "previous");
}

} // namespace

std::string updater_user_agent(std::string_view current_version)
{
    return "orvane-updater/" + std::string(current_version);
}

std::optional<Update> check(std::string_view current_version, std::string_view endpoint_template,
                            const PlatformTarget& target, std::stop_token stop)
{
    auto current = SemanticVersion::parse(current_version);
    if (!current)
        throw UpdaterError("the running version " + std::string(current_version) +
                           " is not a semantic version");

    HttpGetOptions options{{"Accept: application/json"}, updater_user_agent(current_version), {}, stop};
    auto response = http_get(endpoint_url(endpoint_template, current_version, target), options);
    // Must come before the success test, which 204 passes too: the status means no content, so
    // there is no feed to parse.
    if (response.status == 204)
        return std::nullopt;
    if (!successful(response.status))
        throw UpdaterError("update endpoint did not respond with a successful status code");

    auto release = parse_release_feed(response.body, target.feed_keys());
    // An equal version is no update. A feed offering 1.2.0+5 to a running 1.2.0 also ends here,
    // because build metadata is not compared.
    if (release.version <= *current)
        return std::nullopt;
    return Update{release.version.to_string(), std::string(current_version),    std::move(release.pub_date),
                  std::move(release.notes),    std::move(release.download_url), std::move(release.signature)};
}

void download_and_install(const Update& update, std::string_view public_key,
                          const std::filesystem::path& install_folder, const DownloadProgress& on_progress,
                          std::stop_token stop)
{
    // Both are read before anything is downloaded: a bad key or signature needs no download.
    auto key = parse_minisign_public_key(public_key);
    auto signature = parse_minisign_signature(update.signature);

    HttpGetOptions options{
        {"Accept: application/octet-stream"}, updater_user_agent(update.current_version), on_progress, stop};
    auto response = http_get(update.download_url, options);
    if (!successful(response.status))
        throw UpdaterError("the update download failed with status code " + std::to_string(response.status));

    // A view into response.body, not a copy, so `response` has to outlive both calls below.
    std::span<const std::uint8_t> archive(reinterpret_cast<const std::uint8_t*>(response.body.data()),
                                          response.body.size());
    // Throws on a mismatch, so the archive reaches the unpacker only after it has verified. The
    // stop token is not passed on from here: a stop request acts on the download, not on the
    // install.
    verify_minisign(key, signature, archive);
    install_archive(archive, install_folder);
}

} // namespace orvane::updater
