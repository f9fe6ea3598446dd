/*
 * Calls the update check and the installation directly, without the plugin around them, against a
 * release server on loopback. The check tests change what the feed answers and look at the update
 * offered or the error raised. The install tests set up an old application folder, serve an
 * archive with a matching or a deliberately wrong signature, and compare the folder with a
 * snapshot taken beforehand. A successful install swaps the folders and leaves the old one in a
 * staging folder beside it; a refused one must leave the disk as it was. Errors are compared as
 * text, with "no error" standing for success.
 */
#include "updater/staging_folder.h"
#include "updater/updater.h"
#include "updater/updater_error.h"

#include "support/loopback_http_server.h"
#include "test_archive.h"
#include "test_signer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace orvane::updater;
using Kind = TarEntry::Kind;
using orvane::testing::LoopbackHttpServer;

namespace {

// Fixed, because the feed below has an entry for this one platform; the target of the machine
// running the tests might find none.
const PlatformTarget linux_target{"linux", "x86_64", ""};

// Catches the updater's own error type and no other, so an unexpected exception still fails the
// test instead of passing as a message.
template <class F> std::string error_of(F&& f)
{
    try {
        f();
    } catch (const UpdaterError& e) {
        return e.what();
    }
    return "no error";
}

// A feed with a table of platforms. The version goes into the notes exactly as given, a leading
// "v" included, so a test can tell the raw text from the cleaned version.
std::string feed(const std::string& version, const std::string& url = "https://x/a.tar.gz",
                 const std::string& signature = "SIG")
{
    return nlohmann::json{{"version", version},
                          {"notes", "notes of " + version},
                          {"pub_date", "2024-05-01T12:30:00Z"},
                          {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
        .dump();
}

} // namespace

class UpdaterCheck : public ::testing::Test {
  protected:
    // The feed has to be served before this is called, since the check makes its request at once.
    std::optional<Update> check_against(const std::string& current)
    {
        return check(current, server.url("/desktop/releases/latest.json"), linux_target);
    }
    LoopbackHttpServer server;
};

TEST_F(UpdaterCheck, OffersOnlyAGreaterVersion)
{
    // The order is that of semantic versioning: a pre-release comes before its release, so
    // 0.4.101-rc.1 is older than 0.4.101, and build metadata does not count, so 0.4.101+build.9 is
    // no newer. A leading "v" is ignored.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"0.4.101", "0.4.102", true},          {"0.4.101", "v0.5.0", true},
        {"0.4.101", "0.4.101", false},         {"0.4.101", "v0.4.101", false},
        {"0.4.101", "0.4.100", false},         {"0.4.101", "0.4.101-rc.1", false},
        {"0.4.101-rc.1", "0.4.101", true},     {"0.4.101-rc.1", "0.4.101-rc.2", true},
        {"0.4.101", "0.4.101+build.9", false},
    };
    for (const auto& [current, offered, newer] : cases) {
        // Replaces the feed of the case before.
        server.serve("/desktop/releases/latest.json", {200, feed(offered)});
        auto update = check_against(current);
        ASSERT_EQ(update.has_value(), newer) << current << " vs " << offered;
        if (update) {
            // The offered version is reported without its "v": "v0.5.0" becomes "0.5.0". The body
            // is the feed's text untouched and still says "notes of v0.5.0".
            EXPECT_EQ(update->version, std::string_view(offered).substr(offered[0] == 'v' ? 1 : 0));
            EXPECT_EQ(update->current_version, current);
            EXPECT_EQ(update->date, "2024-05-01T12:30:00Z");
            EXPECT_EQ(update->body, "notes of " + std::string(offered));
            EXPECT_EQ(update->download_url, "https://x/a.tar.gz");
            EXPECT_EQ(update->signature, "SIG");
        }
    }
}

TEST_F(UpdaterCheck, SendsAcceptAndUserAgentAndFillsMarkers)
{
    // Served under the path with both markers filled in, so a check that left one unfilled would
    // ask for another address.
    server.serve("/feed/linux-x86_64/0.4.101", {204, ""});
    EXPECT_FALSE(check("0.4.101", server.url("/feed/{{target}}/{{current_version}}"), linux_target));
    auto requests = server.requests();
    // Exactly one request, so the check neither repeats itself nor looks elsewhere after the 204.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/feed/linux-x86_64/0.4.101");
    EXPECT_EQ(requests[0].accept, "application/json");
    EXPECT_EQ(requests[0].user_agent, "orvane-updater/0.4.101");
}

TEST_F(UpdaterCheck, FailsOnErrorStatusesAndBadFeeds)
{
    // The body is a valid feed with a far greater version, so the status alone must cause the
    // failure. A redirect such as 301 is an error as well and is not followed.
    for (int status : {301, 400, 404, 500, 503}) {
        server.serve("/desktop/releases/latest.json", {status, feed("9.9.9")});
        EXPECT_EQ(error_of([&] { check_against("0.4.101"); }),
                  "update endpoint did not respond with a successful status code")
            << status;
    }
    // A date without a time is not enough. This feed has no url or signature either, yet the date
    // is what gets reported.
    server.serve("/desktop/releases/latest.json", {200, R"({"version": "0.5.0", "pub_date": "2024-05-01"})"});
    EXPECT_EQ(error_of([&] { check_against("0.4.101"); }),
              "the `pub_date` field of the updater response is not an RFC 3339 date-time: 2024-05-01");
    // A maintenance page sent with status 200 passes the status check, so the parser has to refuse
    // it.
    server.serve("/desktop/releases/latest.json", {200, "<html>maintenance</html>", "text/html"});
    EXPECT_EQ(error_of([&] { check_against("0.4.101"); }), "the updater response is not a JSON object");
}

TEST(UpdaterCheckOffline, FailsWhenNothingListens)
{
    std::string url;
    {
        // The server lives just for this block. Its address had a real port, and nothing listens
        // there once the block ends.
        LoopbackHttpServer gone;
        url = gone.url("/latest.json");
    }
    EXPECT_TRUE(error_of([&] { check("0.4.101", url, linux_target); }).starts_with("the request to "));
}

// An installed application folder next to a release server: what an install leaves behind.
class UpdaterInstall : public ::testing::Test {
  protected:
    // The manifest names files by their path below the folder, and folders with a slash at the
    // end. The new release has no resources folder, so the tests can see whether old files linger
    // after an update.
    void SetUp() override
    {
        write_file(app() / "orvane", "old program");
        write_file(app() / "resources/page.html", "old page");
        write_file(app() / ".orvane-manifest", "orvane\nresources/\nresources/page.html\n");
        installed_before = snapshot(app());
    }

    std::filesystem::path app() const { return root.path() / "Orvane"; }

    // Serves the archive and returns the update a check would have found for it. The address stays
    // the same, so a later offer replaces the archive of an earlier one. Plain HTTP is allowed
    // because the test server speaks nothing else.
    Update offer(const std::string& archive, const std::string& signature)
    {
        server.serve("/releases/orvane-0.5.0.tar.gz", {200, archive, "application/gzip"});
        return Update{
            "0.5.0",   "0.4.101",      std::nullopt, "", server.url("/releases/orvane-0.5.0.tar.gz"),
            signature, "linux-x86_64", true};
    }

    // A signature as the release script makes it, for this release and platform.
    std::string signed_for(const std::string& archive, const TestSigner& by) const
    {
        // The trusted comment has to match the version and platform in the update from offer(), or
        // the install is refused even though the signature itself is valid.
        return by.sign_base64(archive, true, "orvane 0.5.0 linux-x86_64");
    }
    std::string signed_for(const std::string& archive) const { return signed_for(archive, signer); }

    // Returns the error text, or "no error". The progress list is not cleared, so a second install
    // in one test adds to the first one's entries.
    std::string install(const Update& update, const std::string& key, const UpdateLimits& limits = {})
    {
        return error_of([&] {
            download_and_install(
                update, key, app(),
                [&](std::uint64_t received, std::optional<std::uint64_t> total) {
                    progress.emplace_back(received, total);
                },
                {}, limits);
        });
    }

    // What lies beside the installed folder.
    std::vector<std::string> beside() const
    {
        // The order of the names is whatever the file system gives, so a caller must not rely on
        // it.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Nothing but the installed folder itself is left beside it.
    void expect_no_leftovers() const { EXPECT_EQ(beside(), std::vector<std::string>{"Orvane"}); }

    TempFolder root;
    LoopbackHttpServer server;
    TestSigner signer;
    std::map<std::string, std::string> installed_before;
    std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> progress;
    // The manifest lists the program, the bin folder and the link in it, but not itself. The link
    // points one level up, which still lies inside the application folder.
    const std::string new_release =
        make_tar_gz({{"Orvane/", Kind::folder, "", 0755},
                     {"Orvane/.orvane-manifest", Kind::file, "orvane\nbin/\nbin/orvane\n"},
                     {"Orvane/orvane", Kind::file, "new program", 0755},
                     {"Orvane/bin/orvane", Kind::symlink, "../orvane"}});
};

TEST_F(UpdaterInstall, AVerifiedReleaseReplacesTheFolderAndKeepsThePreviousOneAside)
{
    auto update = offer(new_release, signed_for(new_release));
    ASSERT_EQ(install(update, signer.public_key_base64()), "no error");

    // The snapshot must match exactly: the new files are there and the old resources folder is
    // gone, so the release replaced the folder and was not copied over it.
    EXPECT_EQ(snapshot(app()),
              (std::map<std::string, std::string>{{".orvane-manifest", "file:orvane\nbin/\nbin/orvane\n"},
                                                  {"orvane", "file:new program"},
                                                  {"bin", "dir"},
                                                  {"bin/orvane", "link:../orvane"}}));
    // The previous version waits beside it until the new one has started, and only it.
    auto names = beside();
    ASSERT_EQ(names.size(), 2u);
    // The two names come in no fixed order, so the staging folder is the one that is not "Orvane".
    auto staged = root.path() / (names[0] == "Orvane" ? names[1] : names[0]);
    EXPECT_TRUE(staged.filename().string().starts_with(".Orvane.update-"));
    // The old version now lies where the new one was unpacked, because the two folders changed
    // places. The expected paths are therefore the old snapshot's with "unpacked/Orvane/" in
    // front: "orvane" becomes "unpacked/Orvane/orvane".
    std::map<std::string, std::string> previous{{"unpacked", "dir"}, {"unpacked/Orvane", "dir"}};
    for (const auto& [path, what] : installed_before)
        previous["unpacked/Orvane/" + path] = what;
    EXPECT_EQ(snapshot(staged), previous);
    // Returns how many leftovers it removed, here the single staging folder.
    EXPECT_EQ(remove_update_leftovers(app()), 1);
    expect_no_leftovers();
    ASSERT_FALSE(progress.empty());
    // The last progress call reports the full size both as received and as the total.
    EXPECT_EQ(progress.back().first, new_release.size());
    EXPECT_EQ(progress.back().second, new_release.size());
    EXPECT_EQ(server.requests().back().user_agent, "orvane-updater/0.4.101");
}

TEST_F(UpdaterInstall, InstallsNothingThatDoesNotVerifyOrUnpackWhole)
{
    TestSigner stranger;
    // Twenty bytes take away gzip's 8-byte trailer and the end of the compressed data before it.
    const auto truncated = new_release.substr(0, new_release.size() - 20);
    // The second name begins inside the application folder but climbs two levels, and so ends up
    // outside the folder the archive is unpacked in.
    const auto escaping = make_tar_gz(
        {{"Orvane/orvane", Kind::file, "new program"}, {"Orvane/../../planted", Kind::file, "x"}});
    const auto two_folders =
        make_tar_gz({{"Orvane/orvane", Kind::file, "a"}, {"Other/orvane", Kind::file, "b"}});
    const auto no_manifest = make_tar_gz({{"Orvane/orvane", Kind::file, "new program", 0755}});
    // Just the start of the message is compared, since some messages go on with details that vary.
    struct Case {
        const char* name;
        std::string archive;
        std::string signature;
        std::string key;
        std::string message_start;
    };
    // The cases differ from a good release in one point each, so that a particular test has to
    // refuse them. A stranger's key under our key id gets past the comparison of ids and fails on
    // the signature itself. A truncated archive appears twice: with the signature of the whole one
    // it fails verification, and signed as it is it gets through that and fails in unpacking.
    const Case cases[] = {
        {"signature over other bytes", new_release, signed_for("something else"), signer.public_key_base64(),
         "the update's signature does not match its contents"},
        {"another key", new_release, signed_for(new_release, stranger), signer.public_key_base64(),
         "the update was signed with another key"},
        {"another key under our key id", new_release,
         signed_for(new_release, stranger.with_key_id_of(signer)), signer.public_key_base64(),
         "the update's signature does not match its contents"},
        {"truncated download", truncated, signed_for(new_release), signer.public_key_base64(),
         "the update's signature does not match its contents"},
        {"truncated but signed", truncated, signed_for(truncated), signer.public_key_base64(),
         "the update archive could not be unpacked"},
        {"escaping path", escaping, signed_for(escaping), signer.public_key_base64(),
         "the update archive was refused"},
        {"two folders", two_folders, signed_for(two_folders), signer.public_key_base64(),
         "the update archive does not hold exactly one application folder"},
        {"no manifest", no_manifest, signed_for(no_manifest), signer.public_key_base64(),
         "the update archive's folder does not match its .orvane-manifest"},
        {"signed for another version", new_release,
         signer.sign_base64(new_release, true, "orvane 0.4.100 linux-x86_64"), signer.public_key_base64(),
         "the update's trusted comment \"orvane 0.4.100 linux-x86_64\" is not \"orvane 0.5.0 linux-x86_64\""},
        {"signed for another platform", new_release,
         signer.sign_base64(new_release, true, "orvane 0.5.0 linux-aarch64"), signer.public_key_base64(),
         "the update's trusted comment"},
        {"signed with minisign's default comment", new_release,
         signer.sign_base64(new_release, true, "timestamp:1700000000\tfile:orvane.tar.gz"),
         signer.public_key_base64(), "the update's trusted comment"},
        {"malformed signature", new_release, "AAAA", signer.public_key_base64(),
         "the update signature is not a minisign signature file"},
        {"malformed key", new_release, signed_for(new_release), "AAAA",
         "the updater public key is not a minisign public key file"},
    };
    for (const auto& c : cases) {
        auto update = offer(c.archive, c.signature);
        // The install in the message runs just when the expectation fails, as googletest evaluates
        // the streamed text only then.
        EXPECT_TRUE(install(update, c.key).starts_with(c.message_start))
            << c.name << ": " << install(update, c.key);
        // Checked after each case, so a damaged folder is reported under the case that caused it
        // and the next one starts from the same state.
        EXPECT_EQ(snapshot(app()), installed_before) << c.name;
        expect_no_leftovers();
        EXPECT_FALSE(std::filesystem::exists(root.path().parent_path() / "planted"));
    }
}

TEST_F(UpdaterInstall, FailsOnADownloadErrorStatus)
{
    auto update = offer(new_release, signed_for(new_release));
    // Nothing is served at this path, so the server answers 404. The feed and the signature are in
    // order, and the body of an error page must not be taken for an archive.
    update.download_url = server.url("/releases/missing.tar.gz");
    EXPECT_EQ(install(update, signer.public_key_base64()), "the update download failed with status code 404");
    EXPECT_EQ(snapshot(app()), installed_before);
}

TEST_F(UpdaterInstall, RefusesAMissingInstallFolder)
{
    auto update = offer(new_release, signed_for(new_release));
    // Removed after the fixture has set it up, as if the application had been deleted while an
    // update was on offer.
    std::filesystem::remove_all(app());
    EXPECT_TRUE(install(update, signer.public_key_base64()).ends_with("does not exist"));
    // The install must not create the folder anew: an update replaces an installation and does not
    // make one.
    EXPECT_FALSE(std::filesystem::exists(app()));
}
