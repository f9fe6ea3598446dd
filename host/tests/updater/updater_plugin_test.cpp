/*
 * Drives the updater's commands through a command registry, the way a page does, against a release
 * server on loopback and an application folder in a temporary place. A call dispatches a command
 * and runs the main loop queue until the plugin's answer comes through it. An install takes what
 * the last check of the same plugin object found, so the tests publish a release, check, and then
 * install. Relaunching is tried in a forked child or with a program that does not exist, so the
 * test process survives. The progress throttle is tested by itself with plain byte counts.
 */
#include "updater/progress_throttle.h"
#include "updater/updater_plugin.h"

#include "support/loopback_http_server.h"
#include "support/main_loop_queue.h"
#include "test_archive.h"
#include "test_signer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::updater;
using Kind = TarEntry::Kind;
using orvane::testing::LoopbackHttpServer;
using orvane::testing::MainLoopQueue;

namespace {

// Keeps what the plugin emits for later inspection. The lock lets events come from another thread
// than the test's, and the names are copied because a string_view need not outlive the call.
struct RecordingEmitter : EventEmitter {
    void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override
    {
        std::lock_guard lock(mutex);
        events.push_back({std::string(label), std::string(event), payload});
    }
    struct Event {
        std::string label, event;
        nlohmann::json payload;
    };
    std::mutex mutex;
    std::vector<Event> events;
};

} // namespace

class UpdaterPluginTest : public ::testing::Test {
  protected:
    // The members, the plugin among them, are constructed before this runs, so the plugin's
    // constructor sees a config without these values. They have to be in place before the first
    // command is dispatched.
    void SetUp() override
    {
        config.identity.version = "0.4.101";
        config.updater.endpoint = server.url("/desktop/releases/latest.json");
        config.updater.public_key = signer.public_key_base64();
        write_file(app() / "orvane", "old program");
        // The manifest claims just the program, so another file put into the folder is one the
        // application does not own.
        write_file(app() / ".orvane-manifest", "orvane\n");
        plugin.add_to(plugins);
    }

    std::filesystem::path app() const { return root.path() / "Orvane"; }

    // Calls a plugin command from the settings window and waits for its answer.
    BridgeAnswer call(const std::string& command)
    {
        std::optional<BridgeAnswer> answer;
        // The reply writes to a local variable, so the answer has to arrive before this method
        // returns. That is why the queue is run here and not left to the caller.
        BridgeReply reply = [&](BridgeAnswer a) { answer = std::move(a); };
        EXPECT_TRUE(plugins.contains(command)) << command;
        plugins.dispatch({"settings", command, nlohmann::json::object()}, reply);
        // Stops at the answer, or when run_one reports that it ran nothing.
        while (!answer && main_loop.run_one()) {
        }
        // A missing answer becomes an error, so the tests fail on its type or message instead of
        // reading an empty optional.
        return answer.value_or(BridgeError{"no answer"});
    }

    // Serves the release archive and a feed that points to it, signed for this version and the
    // machine running the test. The trusted comment carries the version without its "v": the
    // comparison counts as 1 for "v0.5.0", giving "0.5.0", and as 0 for "0.5.0", which stays
    // whole.
    void publish(const std::string& version)
    {
        server.serve("/orvane.tar.gz", {200, release, "application/gzip"});
        server.serve(
            "/desktop/releases/latest.json",
            {200,
             nlohmann::json{
                 {"version", version},
                 {"pub_date", "2024-05-01T12:30:00Z"},
                 {"notes", "notes"},
                 {"url", server.url("/orvane.tar.gz")},
                 {"signature", signer.sign_base64(release, true,
                                                  "orvane " + std::string(version).substr(version[0] == 'v') +
                                                      " " + PlatformTarget::current().key())}}
                 .dump()});
    }

    TempFolder root;
    LoopbackHttpServer server;
    TestSigner signer;
    AppConfig config;
    RecordingEmitter emitter;
    MainLoopQueue main_loop;
    CommandRegistry plugins;
    const std::string release = make_tar_gz({{"Orvane/", Kind::folder, "", 0755},
                                             {"Orvane/.orvane-manifest", Kind::file, "orvane\n"},
                                             {"Orvane/orvane", Kind::file, std::string(300000, 'n'), 0755}});
    // Declared last, because its initializer uses the config, the emitter and the folder, and its
    // tasks post to the queue; it is also destroyed first, while those still exist. The relaunch
    // target is a shell that exits with 5, a status a test can recognise.
    UpdaterPlugin plugin{config, emitter,
                         [this](std::function<void()> task) { main_loop.post(std::move(task)); },
                         RelaunchTarget{"/bin/sh", {"sh", "-c", "exit 5"}}, app()};
};

TEST_F(UpdaterPluginTest, CheckAnswersNullOrTheUpdate)
{
    // Status 204 means there is no update, which the page sees as null and not as an error.
    server.serve("/desktop/releases/latest.json", {204, ""});
    auto none = call("plugin:updater|check");
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(none));
    EXPECT_TRUE(std::get<nlohmann::json>(none).is_null());

    publish("v0.5.0");
    auto found = call("plugin:updater|check");
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(found));
    // The page gets other names than the feed uses: pub_date arrives as date and notes as body.
    // The version has lost its "v", and the download address and signature are not passed on.
    EXPECT_EQ(std::get<nlohmann::json>(found), (nlohmann::json{{"version", "0.5.0"},
                                                               {"currentVersion", "0.4.101"},
                                                               {"date", "2024-05-01T12:30:00Z"},
                                                               {"body", "notes"}}));

    // A server failure must stay distinguishable from "no update", so it answers with an error and
    // not with null.
    server.serve("/desktop/releases/latest.json", {500, ""});
    auto failed = call("plugin:updater|check");
    ASSERT_TRUE(std::holds_alternative<BridgeError>(failed));
    EXPECT_EQ(std::get<BridgeError>(failed).message,
              "update endpoint did not respond with a successful status code");
}

TEST_F(UpdaterPluginTest, InstallsWhatTheLastCheckFoundAndReportsProgressToTheCaller)
{
    // Nothing has been checked yet, so there is no update to install, and the command says so
    // instead of checking by itself.
    auto early = call("plugin:updater|download_and_install");
    ASSERT_TRUE(std::holds_alternative<BridgeError>(early));
    EXPECT_EQ(std::get<BridgeError>(early).message, "no update to install: check for one first");

    publish("0.5.0");
    call("plugin:updater|check");
    auto installed = call("plugin:updater|download_and_install");
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(installed))
        << std::get<BridgeError>(installed).message;
    EXPECT_EQ(read_file(app() / "orvane"), std::string(300000, 'n'));

    // Taken for the rest of the test, as the events are read directly from here on.
    std::lock_guard lock(emitter.mutex);
    ASSERT_FALSE(emitter.events.empty());
    for (const auto& e : emitter.events) {
        EXPECT_EQ(e.label, "settings");
        EXPECT_EQ(e.event, "update-download-progress");
    }
    // The last event reports the full size, so a progress bar reaches its end.
    EXPECT_EQ(emitter.events.back().payload,
              (nlohmann::json{{"downloadedBytes", release.size()}, {"totalBytes", release.size()}}));
}

TEST_F(UpdaterPluginTest, ARelaunchAskedForAsSoonAsTheInstallAnswersIsNotRefused)
{
    // Answers are handed over at once, on the installing thread, so the page's relaunch comes
    // as early as it ever can. The missing program makes the relaunch fail without replacing
    // this process; what matters is that it is tried.
    CommandRegistry inline_plugins;
    // This executor runs a task at once on the thread that hands it over, so there is no queue to
    // run and the test waits on promises instead.
    UpdaterPlugin inline_plugin{config, emitter, [](std::function<void()> task) { task(); },
                                RelaunchTarget{"/nonexistent/orvane", {"orvane"}}, app()};
    inline_plugin.add_to(inline_plugins);
    publish("0.5.0");
    std::promise<void> checked;
    BridgeReply on_checked = [&](BridgeAnswer) { checked.set_value(); };
    inline_plugins.dispatch({"settings", "plugin:updater|check", nlohmann::json::object()}, on_checked);
    // The install needs the result of this check, so it must be complete before going on. The time
    // limit keeps a lost answer from hanging the test.
    ASSERT_EQ(checked.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::promise<BridgeAnswer> relaunched;
    BridgeReply on_relaunched = [&](BridgeAnswer a) { relaunched.set_value(std::move(a)); };
    BridgeReply on_installed = [&](BridgeAnswer installed) {
        // A failed assertion leaves just this callback. The relaunch is then not dispatched, and
        // the wait further down fails after its 30 seconds.
        ASSERT_TRUE(std::holds_alternative<nlohmann::json>(installed));
        inline_plugins.dispatch({"settings", "plugin:process|relaunch", nlohmann::json::object()},
                                on_relaunched);
    };
    inline_plugins.dispatch({"settings", "plugin:updater|download_and_install", nlohmann::json::object()},
                            on_installed);
    auto answer = relaunched.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto relaunch = answer.get();
    ASSERT_TRUE(std::holds_alternative<BridgeError>(relaunch));
    // That message is the refusal given while an install is running. The plugin must therefore
    // count the install as finished before it hands over the answer, not after.
    EXPECT_NE(std::get<BridgeError>(relaunch).message, "an update is being installed");
    EXPECT_NE(std::get<BridgeError>(relaunch).message.find("could not be relaunched"), std::string::npos);
}

TEST_F(UpdaterPluginTest, ACheckFindingNothingForgetsTheEarlierUpdate)
{
    publish("0.5.0");
    call("plugin:updater|check");
    // The second check finds nothing and has to clear the stored update, or the install below
    // would fetch a release the server no longer offers.
    server.serve("/desktop/releases/latest.json", {204, ""});
    call("plugin:updater|check");
    EXPECT_TRUE(std::holds_alternative<BridgeError>(call("plugin:updater|download_and_install")));
    EXPECT_EQ(read_file(app() / "orvane"), "old program");
}

TEST_F(UpdaterPluginTest, AFolderSharedWithTheRidersFilesIsRefusedAndKeptWhole)
{
    // Neither file is named in the manifest. Replacing the folder as a whole would take them away
    // with the old program.
    write_file(app() / "notes.txt", "the rider's notes");
    write_file(app() / "photos/ride.jpg", "jpeg");
    auto before = snapshot(app());
    publish("0.5.0");
    call("plugin:updater|check");
    auto refused = call("plugin:updater|download_and_install");
    ASSERT_TRUE(std::holds_alternative<BridgeError>(refused));
    EXPECT_TRUE(std::get<BridgeError>(refused).message.starts_with(
        "Orvane can only update itself in a folder of its own"))
        << std::get<BridgeError>(refused).message;
    EXPECT_EQ(snapshot(app()), before);
    // The check has asked for the feed, so the list of requests is not empty; just the archive
    // must be missing from it.
    for (const auto& request : server.requests())
        EXPECT_NE(request.target, "/orvane.tar.gz") << "nothing is downloaded";
}

TEST_F(UpdaterPluginTest, TheFirstCheckRemovesThePreviousVersionAnUpdateKept)
{
    publish("0.5.0");
    call("plugin:updater|check");
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(call("plugin:updater|download_and_install")));
    // Counts the staging folders beside the application by their name prefix; each match adds 1.
    auto leftovers = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root.path()))
            count += entry.path().filename().string().starts_with(".Orvane.update-");
        return count;
    };
    ASSERT_EQ(leftovers(), 1) << "the replaced version is kept until the new one has started";
    call("plugin:updater|check"); // this process has checked before: it is the old version
    EXPECT_EQ(leftovers(), 1);

    // The new version's first check.
    CommandRegistry restarted;
    // A second plugin object on the same folder plays the restarted program: it has not checked
    // before, so its first check clears away the kept version.
    UpdaterPlugin fresh{config, emitter,
                        [this](std::function<void()> task) { main_loop.post(std::move(task)); },
                        RelaunchTarget{"/bin/sh", {"sh"}}, app()};
    fresh.add_to(restarted);
    std::optional<BridgeAnswer> answer;
    BridgeReply reply = [&](BridgeAnswer a) { answer = std::move(a); };
    restarted.dispatch({"settings", "plugin:updater|check", nlohmann::json::object()}, reply);
    while (!answer && main_loop.run_one()) {
    }
    EXPECT_EQ(leftovers(), 0);
    // The cleaning must not touch the version now in use.
    EXPECT_EQ(read_file(app() / "orvane"), std::string(300000, 'n'));
}

TEST_F(UpdaterPluginTest, ASystemInstallationLeavesUpdatesToThePackageManager)
{
    publish("0.5.0");
    // Constructed without an install folder, unlike the others, which is what marks an
    // installation that does not update itself.
    UpdaterPlugin packaged{config, emitter,
                           [this](std::function<void()> task) { main_loop.post(std::move(task)); },
                           RelaunchTarget{"/usr/bin/orvane", {"orvane"}}};
    CommandRegistry registry;
    packaged.add_to(registry);
    for (const char* command : {"plugin:updater|check", "plugin:updater|download_and_install"}) {
        std::optional<BridgeAnswer> answer;
        BridgeReply reply = [&](BridgeAnswer a) { answer = std::move(a); };
        EXPECT_TRUE(registry.contains(command)) << command;
        registry.dispatch({"settings", command, nlohmann::json::object()}, reply);
        while (!answer && main_loop.run_one()) {
        }
        ASSERT_TRUE(answer) << command;
        // The check answers null, as if there were no news, while the install answers with an
        // error.
        if (std::string_view(command) == "plugin:updater|check")
            EXPECT_EQ(std::get<nlohmann::json>(*answer), nullptr) << "no update offered";
        else
            EXPECT_TRUE(std::holds_alternative<BridgeError>(*answer)) << "nothing to install";
    }
    // A newer release was published above, so the null did not come from the feed.
    EXPECT_TRUE(server.requests().empty()) << "the release feed is not even asked";
}

TEST_F(UpdaterPluginTest, RelaunchStartsTheProgramAgain)
{
    // A successful relaunch replaces the whole process, so it happens in a child. The exit status
    // tells what became of it: 5 is the relaunched shell, 99 an answer, which means the relaunch
    // failed, and 98 a dispatch that returned without either.
    pid_t child = fork();
    if (child == 0) {
        // Using _exit keeps the child from running the exit handlers and flushing the buffers it
        // inherited from the test process.
        BridgeReply reply = [](BridgeAnswer) { _exit(99); };
        plugins.dispatch({"settings", "plugin:process|relaunch", nlohmann::json::object()}, reply);
        _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Rules out death by a signal, for which the exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST_F(UpdaterPluginTest, LeavesAnotherFacilitysRelaunchInPlace)
{
    CommandRegistry others;
    bool theirs_ran = false;
    // Registered before the plugin is added; the plugin has to skip a command that is already
    // taken and still add its own.
    others.add_at_once("plugin:process|relaunch", [&](const BridgeCall&) -> BridgeAnswer {
        theirs_ran = true;
        return nlohmann::json(nullptr);
    });
    plugin.add_to(others);
    BridgeReply ignore = [](BridgeAnswer) {};
    others.dispatch({"settings", "plugin:process|relaunch", {}}, ignore);
    EXPECT_TRUE(theirs_ran);
    EXPECT_TRUE(others.contains("plugin:updater|check"));
}

TEST(ProgressThrottle, ReportsFirstLastAndAboutEveryPercent)
{
    ProgressThrottle known;
    std::vector<std::uint64_t> reported;
    // One percent is 100000 bytes, about six chunks of 16384. The loop makes 610 calls and ends
    // below the total, so the final report is asked for separately.
    const std::uint64_t total = 10'000'000;
    for (std::uint64_t received = 16384; received < total; received += 16384)
        if (known.should_report(received, total))
            reported.push_back(received);
    ASSERT_TRUE(known.should_report(total, total));
    EXPECT_EQ(reported.front(), 16384u);
    EXPECT_GE(reported.size(), 50u); // chunks do not fall on percent marks
    // At most the first report and one for each percent.
    EXPECT_LE(reported.size(), 101u);

    ProgressThrottle unknown;
    int count = 0;
    for (std::uint64_t received = 16384; received <= 1024 * 1024; received += 16384)
        count += unknown.should_report(received, std::nullopt);
    // The distance counts from the last report: 16 KiB, then 272, 528 and 784 KiB. The next would
    // be due at 1040 KiB, past the end of the loop. Counting at fixed multiples of 256 KiB would
    // give five.
    EXPECT_EQ(count, 4); // the first, then every 256 KiB
}
