/*
 * Finds a newer release through the feed and puts it in place of the installed folder. check turns
 * the feed's answer into an Update, which the caller later hands to download_and_install; no state
 * is kept here between the two calls. An install goes through a staging folder in a fixed order:
 * download, signature, trusted comment, unpacking, manifest, swap. A failed step throws, and
 * because the swap comes last, a failure before it leaves the installed folder as it was, while
 * the staging folder is removed on the way out.
 */
#include "updater/updater.h"

#include "updater/archive_unpacker.h"
#include "updater/endpoint_url.h"
#include "updater/folder_swap.h"
#include "updater/install_location.h"
#include "updater/minisign.h"
#include "updater/release_feed.h"
#include "updater/staging_folder.h"
#include "updater/updater_error.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>

namespace orvane::updater {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool successful(long status)
{
    return status >= 200 && status <= 299;
}

// The one folder the archive holds: the new application folder.
std::filesystem::path single_folder(const std::filesystem::path& unpacked)
{
    std::filesystem::path found;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(unpacked)) {
        found = entry.path();
        ++count;
    }
    // symlink_status does not follow links, so an archive whose single entry is a link to a folder
    // is refused too. An empty archive leaves count at 0 and is refused before found is looked at.
    if (count != 1 || !std::filesystem::is_directory(std::filesystem::symlink_status(found)))
        throw UpdaterError("the update archive does not hold exactly one application folder");
    return found;
}

// Whether the URL's host is loopback: "localhost", 127.0.0.0/8 or [::1].
bool on_loopback(std::string_view url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    char* host = nullptr;
    std::string text(url);
    // A URL that cannot be parsed or has no host counts as not loopback, which keeps plain HTTP
    // off.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return false;
    std::string h(host);
    curl_free(host);
    unsigned a = 0, b = 0, c = 0, d = 0;
    char rest = 0;
    return h == "localhost" || h == "[::1]" ||
           (std::sscanf(h.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 && b < 256 &&
            c < 256 && d < 256);
}

// The archive streamed into the staging folder, never held in memory.
std::filesystem::path download_archive(const Update& update, const std::filesystem::path& folder,
                                       const DownloadProgress& on_progress, std::stop_token stop,
                                       const UpdateLimits& limits)
{
    auto path = folder / "archive.tar.gz";
    // The x mode makes fopen fail if the file already exists, instead of writing over it.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    if (!file)
        throw UpdaterError("the update could not be staged: " + std::string(std::strerror(errno)));
    HttpGetOptions options{{"Accept: application/octet-stream"},
                           updater_user_agent(update.current_version),
                           on_progress,
                           stop,
                           !update.plain_http_allowed,
                           limits.archive_bytes,
                           limits.download_time,
                           file.get()};
    auto response = http_get(update.download_url, options);
    if (!successful(response.status))
        throw UpdaterError("the update download failed with status code " + std::to_string(response.status));
    // Buffered bytes may leave the process only here, and FileCloser drops fclose's result, so a
    // failed write such as on a full disk has to be noticed now.
    if (std::fflush(file.get()) != 0)
        throw UpdaterError("the download could not be written to disk");
    return path;
}

} // namespace

std::string expected_trusted_comment(std::string_view version, std::string_view platform)
{
    return "orvane " + std::string(version) + " " + std::string(platform);
}

std::string updater_user_agent(std::string_view current_version)
{
    return "orvane-updater/" + std::string(current_version);
}

std::optional<Update> check(std::string_view current_version, std::string_view endpoint_template,
                            const PlatformTarget& target, std::stop_token stop, const UpdateLimits& limits)
{
    auto current = SemanticVersion::parse(current_version);
    if (!current)
        throw UpdaterError("the running version " + std::string(current_version) +
                           " is not a semantic version");

    auto url = endpoint_url(endpoint_template, current_version, target);
    const bool plain_http_allowed = on_loopback(url);
    HttpGetOptions options{{"Accept: application/json"},
                           updater_user_agent(current_version),
                           {},
                           stop,
                           !plain_http_allowed,
                           limits.feed_bytes,
                           limits.feed_time};
    auto response = http_get(url, options);
    // 204 also counts as successful, so it has to be handled before the body is parsed as a feed.
    if (response.status == 204)
        return std::nullopt;
    if (!successful(response.status))
        throw UpdaterError("update endpoint did not respond with a successful status code");

    auto release = parse_release_feed(response.body, target.feed_keys());
    // An equal version is no update either: with 1.4.0 running, a feed offering 1.4.0 or 1.3.9
    // gives nothing.
    if (release.version <= *current)
        return std::nullopt;
    return Update{release.version.to_string(),
                  std::string(current_version),
                  std::move(release.pub_date),
                  std::move(release.notes),
                  std::move(release.download_url),
                  std::move(release.signature),
                  target.key(),
                  plain_http_allowed};
}

void download_and_install(const Update& update, std::string_view public_key,
                          const std::filesystem::path& install_folder, const DownloadProgress& on_progress,
                          std::stop_token stop, const UpdateLimits& limits)
{
    // Both are read before anything is downloaded: a bad key or signature needs no download.
    auto key = parse_minisign_public_key(public_key);
    auto signature = parse_minisign_signature(update.signature);
    auto offered = SemanticVersion::parse(update.version);
    auto current = SemanticVersion::parse(update.current_version);
    // check has made this comparison already, but Update is a plain struct that its caller can
    // fill, so a downgrade is refused here again.
    if (!offered || !current || *offered <= *current)
        throw UpdaterError("the update " + update.version + " is not newer than " + update.current_version);

    auto installed = std::filesystem::absolute(install_folder).lexically_normal();
    // A trailing slash leaves an empty filename: /opt/orvane/ becomes /opt/orvane, whose last part
    // the staging folder's name is built from.
    if (!installed.has_filename())
        installed = installed.parent_path();
    if (!std::filesystem::is_directory(installed))
        throw UpdaterError("the install folder " + installed.string() + " does not exist");
    require_folder_of_its_own(installed);

    StagingFolder staging(installed);
    auto archive = download_archive(update, staging.path(), on_progress, stop, limits);
    // Runs before unpacking, so the archive's content is not interpreted until its signature has
    // been checked.
    verify_minisign_file(key, signature, archive);
    // The signature also covers its trusted comment: it names the one release it was made for.
    auto expected = expected_trusted_comment(update.version, update.platform);
    if (signature.trusted_comment != expected)
        throw UpdaterError("the update's trusted comment \"" + signature.trusted_comment + "\" is not \"" +
                           expected + "\"");

    auto unpacked = staging.path() / "unpacked";
    std::filesystem::create_directory(unpacked);
    unpack_tar_gz_file(archive, unpacked, {limits.unpacked_bytes});
    // Only the unpacked folder is needed from here on; the archive would otherwise stay beside the
    // previous version that keep() preserves.
    std::filesystem::remove(archive);
    auto replacement = single_folder(unpacked);
    if (!holds_release_manifest(replacement) || !unlisted_entries(replacement).empty())
        throw UpdaterError("the update archive's folder does not match its " +
                           std::string(manifest_file_name));

    swap_folder(installed, replacement);
    // Must follow the swap: if swap_folder throws, kept_ is still false and the destructor clears
    // the staging folder.
    staging.keep(); // it holds the previous version now, until the new one has started
}

} // namespace orvane::updater
