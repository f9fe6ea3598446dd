// What a hostile release server can do to the updater: send too much, too slowly, too deep, or
// over plain HTTP. Each is refused with an error, the installation untouched, memory bounded.
#include "updater/release_feed.h"
#include "updater/updater.h"
#include "updater/updater_error.h"

#include "hostile_peer.h"
#include "support/loopback_http_server.h"
#include "test_archive.h"
#include "test_signer.h"

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

using namespace orvane::updater;
using Kind = TarEntry::Kind;
using orvane::testing::LoopbackHttpServer;

namespace {

// A fixed target, so the checks look for "linux-x86_64" whichever machine runs the tests.
const PlatformTarget linux_target{"linux", "x86_64", ""};

// Turns a refusal into text the tests can compare. An exception of another type is not caught here
// and fails the test by itself; a call that returns normally yields "no error", which matches none
// of the expected messages.
template <class F> std::string error_of(F&& f)
{
    try {
        f();
    } catch (const UpdaterError& e) {
        return e.what();
    }
    return "no error";
}

// The resident set of this process, from /proc/self/status.
std::uint64_t rss_bytes()
{
    // The kernel gives the figure in kB, so it is multiplied by 1024. From "VmRSS:     2048 kB",
    // substr(6) drops the label, stoull skips the blanks and stops before " kB", and the result is
    // 2097152.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// The write callback libarchive calls with finished output; `out` is the pointer given to
// archive_write_open. It has to return the number of bytes taken, since a negative value would
// mean failure.
la_ssize_t append(archive*, void* out, const void* data, size_t size)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

// `data` gzip-compressed, as a Content-Encoding: gzip body.
std::string gzip(const std::string& data)
{
    std::string out;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_add_filter_gzip(writer.get());
    // The raw format adds no archive header around the data, so what comes out is a plain gzip
    // stream an HTTP client can decode.
    archive_write_set_format_raw(writer.get());
    // Turns off the padding of the last block. libarchive would otherwise fill it up to its block
    // size of 10240 bytes, more than the 4096 the compressed feed is expected to stay under.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(writer.get(), &out, nullptr, append, nullptr);
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        archive_entry_free);
    // The raw format accepts just a regular file as its entry, so the type has to be set before
    // the header is written.
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_write_header(writer.get(), entry.get());
    archive_write_data(writer.get(), data.data(), data.size());
    // Closing flushes the compressor and writes the gzip trailer into `out`; without it the
    // returned body would be cut short.
    archive_write_close(writer.get());
    return out;
}

// The notes set the size: the letter n needs no escaping in JSON and the other fields add little
// more than a hundred bytes. So 200 KiB of notes (204800) stays below the limit of 262144 bytes
// and 300 KiB (307200) goes over it.
std::string feed_with_notes(std::size_t notes_size)
{
    return nlohmann::json{{"version", "0.5.0"},
                          {"notes", std::string(notes_size, 'n')},
                          {"url", "https://downloads.example/a.tar.gz"},
                          {"signature", "SIG"}}
        .dump();
}

// `extra` must hold whole header lines, each with its own line end, because the blank line that
// closes the head follows directly. Without a Content-Length in it, the body lasts until the
// connection closes.
std::string http_head(std::string_view extra = "")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n" + std::string(extra) +
           "\r\n";
}

} // namespace

TEST(UpdateFeedLimits, RefusesFeedsOverTheirSizeEvenCompressedOrUnannounced)
{
    LoopbackHttpServer server;
    // The accepted case comes first, to show that the later refusals are due to size and not to
    // the shape of this feed.
    server.serve("/small.json", {200, feed_with_notes(200 * 1024)});
    EXPECT_TRUE(check("0.4.101", server.url("/small.json"), linux_target).has_value());

    server.serve("/big.json", {200, feed_with_notes(300 * 1024)});
    EXPECT_NE(error_of([&] {
                  check("0.4.101", server.url("/big.json"), linux_target);
              }).find("the response is larger than 262144 bytes"),
              std::string::npos);

    // 300 KiB of JSON in 1 KiB on the wire, and a body with no length at all.
    const std::string compressed = gzip(feed_with_notes(300 * 1024));
    // The bytes on the wire are far below the limit, so a refusal can come only from counting the
    // decoded body.
    ASSERT_LT(compressed.size(), 4096u);
    HostilePeer zipped([&](int socket, const std::atomic<bool>&) {
        HostilePeer::send_all(socket, http_head("Content-Encoding: gzip\r\nContent-Length: " +
                                                std::to_string(compressed.size()) + "\r\n") +
                                          compressed);
    });
    // Nothing in this head announces a size, so the limit has to act while the body arrives. The
    // peer sends blanks until a send fails or the test shuts it down.
    HostilePeer unannounced([&](int socket, const std::atomic<bool>& closing) {
        HostilePeer::send_all(socket, http_head());
        const std::string chunk(64 * 1024, ' ');
        while (!closing && HostilePeer::send_all(socket, chunk)) {
        }
    });
    for (const auto* peer : {&zipped, &unannounced})
        EXPECT_NE(error_of([&] {
                      check("0.4.101", peer->url("/latest.json"), linux_target);
                  }).find("the response is larger than 262144 bytes"),
                  std::string::npos);
}

// The parser must stop at the depth limit of 16. One that recursed for each bracket could run out
// of stack on half a million of them.
TEST(UpdateFeedLimits, ADeeplyNestedFeedIsRefusedWithoutRecursion)
{
    const std::string deep(500'000, '[');
    EXPECT_EQ(error_of([&] { parse_release_feed(deep, {"linux-x86_64"}); }),
              "the updater response nests deeper than 16 levels");
    // Here the nesting starts inside a field, after a valid version, so looking at the start of
    // the text is not enough.
    const std::string deep_object = R"({"version":"0.5.0","notes":)" + std::string(100'000, '[');
    EXPECT_EQ(error_of([&] { parse_release_feed(deep_object, {"linux-x86_64"}); }),
              "the updater response nests deeper than 16 levels");
    // Brackets inside strings are text, not nesting.
    auto release = parse_release_feed(
        nlohmann::json{
            {"version", "0.5.0"}, {"notes", std::string(1000, '[')}, {"url", "u"}, {"signature", "s"}}
            .dump(),
        {"linux-x86_64"});
    // The thousand brackets come back unchanged, though as nesting they would be far past the
    // limit of 16.
    EXPECT_EQ(release.notes, std::string(1000, '['));

    // Through the whole check, with room enough for the body to reach the parser.
    LoopbackHttpServer server;
    server.serve("/deep.json", {200, deep});
    UpdateLimits roomy;
    // The body is 500000 bytes, over the usual 262144, and would be refused for its size first.
    // With 1048576 allowed, the depth error is the one that shows.
    roomy.feed_bytes = 1024 * 1024;
    EXPECT_EQ(error_of([&] { check("0.4.101", server.url("/deep.json"), linux_target, {}, roomy); }),
              "the updater response nests deeper than 16 levels");
}

TEST(UpdateFeedLimits, ATrickleEndsAtTheTimeLimit)
{
    // One byte each 50 ms is about 20 bytes in the second allowed, so the size limit cannot be
    // what ends this request.
    HostilePeer trickle([](int socket, const std::atomic<bool>& closing) {
        HostilePeer::send_all(socket, http_head());
        // Fast enough for a low-speed guard, never done.
        while (!closing && HostilePeer::send_all(socket, " "))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    UpdateLimits limits;
    limits.feed_time = std::chrono::seconds(1);
    auto start = std::chrono::steady_clock::now();
    auto error = error_of([&] { check("0.4.101", trickle.url("/latest.json"), linux_target, {}, limits); });
    EXPECT_TRUE(error.starts_with("the request to ")) << error;
    // Far more than the limit of one second, to leave room for a slow machine, yet a request
    // without a time limit would still fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(UpdateTransport, PlainHttpOnlyWhenTheFeedIsOnLoopback)
{
    // Refused before any connection is made: these addresses are never reached.
    for (const char* feed : {"http://192.0.2.1:9/latest.json", "http://127.0.0.1.example/latest.json",
                             "http://localhost.example/latest.json", "ftp://192.0.2.1/latest.json"}) {
        // Two of the hosts merely begin like loopback names, so comparing prefixes would let them
        // through. The ftp address shows that the rule covers other schemes too.
        auto error = error_of([&] { check("0.4.101", feed, linux_target); });
        EXPECT_NE(error.find("was refused: only HTTPS is allowed"), std::string::npos)
            << feed << ": " << error;
    }

    // A feed on loopback (the simulator) may use plain HTTP; it is offered on to the download.
    LoopbackHttpServer server;
    server.serve("/latest.json", {200, feed_with_notes(10)});
    for (const auto& host : {std::string("127.0.0.1"), std::string("localhost")}) {
        auto update = check(
            "0.4.101", "http://" + host + ":" + std::to_string(server.port()) + "/latest.json", linux_target);
        ASSERT_TRUE(update) << host;
        // The flag travels in the update, because the download is a separate call that no longer
        // sees the feed's address.
        EXPECT_TRUE(update->plain_http_allowed);
        EXPECT_EQ(update->platform, "linux-x86_64");
    }
}

// An installed release next to a hostile server.
class UpdateDownloadLimits : public ::testing::Test {
  protected:
    // The snapshot covers the whole temporary folder and not just the application, so a staging
    // folder left beside it also counts as a change.
    void SetUp() override
    {
        write_file(app() / "orvane", "old program");
        write_file(app() / ".orvane-manifest", "orvane\n");
        before = snapshot(root.path());
    }
    std::filesystem::path app() const { return root.path() / "Orvane"; }

    // Runs an install and returns its error text. Plain HTTP is allowed by default because the
    // test servers speak nothing else; the progress callback is left empty.
    std::string install(const std::string& url, const std::string& signature, const UpdateLimits& limits,
                        bool plain_http_allowed = true)
    {
        Update update{"0.5.0", "0.4.101", std::nullopt,   "",
                      url,     signature, "linux-x86_64", plain_http_allowed};
        return error_of(
            [&] { download_and_install(update, signer.public_key_base64(), app(), {}, {}, limits); });
    }

    TempFolder root;
    TestSigner signer;
    std::map<std::string, std::string> before;
};

TEST_F(UpdateDownloadLimits, AnEndlessArchiveIsCutOffOnDiskNotInMemory)
{
    HostilePeer endless([](int socket, const std::atomic<bool>& closing) {
        HostilePeer::send_all(
            socket, "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nConnection: close\r\n\r\n");
        const std::string chunk(256 * 1024, 'z');
        while (!closing && HostilePeer::send_all(socket, chunk)) {
        }
    });
    UpdateLimits limits;
    // 64 MiB is 67108864 bytes, the figure expected in the message below.
    limits.archive_bytes = 64ull * 1024 * 1024;
    auto rss_before = rss_bytes();
    // The signature covers "x" and not the stream, which does not matter here: the download has to
    // fail on its size before there is a whole archive to verify.
    auto error =
        install(endless.url("/a.tar.gz"), signer.sign_base64("x", true, "orvane 0.5.0 linux-x86_64"), limits);
    auto growth = rss_bytes() - std::min(rss_bytes(), rss_before);
    EXPECT_NE(error.find("the response is larger than 67108864 bytes"), std::string::npos) << error;
    // Up to 64 MiB are received before the cut-off, so a body collected in memory would grow the
    // process well past these 16 MiB.
    EXPECT_LT(growth, 16ull * 1024 * 1024) << "the download went to memory";
    EXPECT_EQ(snapshot(root.path()), before) << "the staging folder is gone with the download";
}

TEST_F(UpdateDownloadLimits, AnArchiveThatUnpacksTooLargeIsRefused)
{
    // Eight MiB of zeros pack into less than 64 KiB, so the download itself looks harmless. The
    // archive is properly signed as well, which leaves the limit on unpacked bytes, 1 MiB, as the
    // reason to refuse it.
    const auto bomb = make_tar_gz({{"Orvane/", Kind::folder, "", 0755},
                                   {"Orvane/.orvane-manifest", Kind::file, "orvane\n"},
                                   {"Orvane/orvane", Kind::file, std::string(8 * 1024 * 1024, '\0'), 0755}});
    ASSERT_LT(bomb.size(), 64u * 1024);
    LoopbackHttpServer server;
    server.serve("/a.tar.gz", {200, bomb, "application/gzip"});
    UpdateLimits limits;
    limits.unpacked_bytes = 1024 * 1024;
    EXPECT_EQ(
        install(server.url("/a.tar.gz"), signer.sign_base64(bomb, true, "orvane 0.5.0 linux-x86_64"), limits),
        "the update archive was refused: it unpacks to more than 1048576 bytes");
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(UpdateDownloadLimits, APlainHttpDownloadIsRefusedUnlessTheFeedWasOnLoopback)
{
    LoopbackHttpServer server;
    EXPECT_NE(install(server.url("/a.tar.gz"), signer.sign_base64("x", true, "orvane 0.5.0 linux-x86_64"), {},
                      false)
                  .find("was refused: only HTTPS is allowed"),
              std::string::npos);
    // No request arrived, so the address was refused before anything was sent.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(UpdateDownloadLimits, AnOlderOrEqualReleaseIsNeverInstalled)
{
    LoopbackHttpServer server;
    // An equal version, a lower one, and a pre-release, which sorts before the release of the same
    // number. Each signature names the version it is offered with, so a mismatch there cannot be
    // the cause of the refusal.
    for (const char* version : {"0.4.101", "0.4.100", "0.4.101-rc.1"}) {
        Update update{version,
                      "0.4.101",
                      std::nullopt,
                      "",
                      server.url("/a.tar.gz"),
                      signer.sign_base64("x", true, "orvane " + std::string(version) + " linux-x86_64"),
                      "linux-x86_64",
                      true};
        EXPECT_NE(error_of([&] {
                      download_and_install(update, signer.public_key_base64(), app(), {});
                  }).find("is not newer than 0.4.101"),
                  std::string::npos)
            << version;
    }
    // The versions are compared before the download starts.
    EXPECT_TRUE(server.requests().empty());
}
