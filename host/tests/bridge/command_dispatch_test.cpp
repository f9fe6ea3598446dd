/*
 * Exercises the command registry the way a page's call reaches it: a window label, a command name,
 * arguments and perhaps a payload text go into dispatch, and an answer comes back through a
 * callback. The fixture wires the real core plugins to a recording emitter, so a test can compare
 * the answer a page gets with what was sent to the windows. Handlers note their runs in the
 * fixture, which lets a test show that a rejected call had no effect. GoogleTest builds a new
 * fixture for each test, so no records carry over.
 */
#include "bridge/core_plugins.h"

#include "config/app_config.h"
#include "core/event_emitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Keeps every emission as one line, in order. The leading "text " marks those that came through
// emit_text_to, so a test can tell a payload passed on as text from one that was parsed and
// written out again by dump.
struct RecordingEmitter : EventEmitter {
    std::vector<std::string> sent;
    void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override
    {
        sent.push_back(std::string(label) + " " + std::string(event) + " " + payload.dump());
    }
    void emit_text_to(std::string_view label, std::string_view event, std::string json_text) override
    {
        sent.push_back("text " + std::string(label) + " " + std::string(event) + " " + json_text);
    }
};

// A registry with two application commands, the core plugins and one plugin that answers later.
class Bridge : public ::testing::Test {
  protected:
    Bridge()
    {
        commands.add_at_once("show_hud", [this](const BridgeCall&) -> BridgeAnswer {
            ran.push_back("show_hud");
            return Json(nullptr);
        });
        // arg_u64 is evaluated before push_back runs, so an argument it rejects leaves no entry in
        // `ran`.
        commands.add_at_once("start_poll_timer", [this](const BridgeCall& call) -> BridgeAnswer {
            ran.push_back("timer " + std::to_string(arg_u64(call.args, "intervalMs")));
            return Json(nullptr);
        });
        // Filled in before add_core_plugins, so the plugins find these values whether they read
        // them while being added or at a call.
        config.identity.version = "0.4.101";
        config.service = {"https://api.example.test", "https://example.test"};
        add_core_plugins(commands, emitter, config);
        // Keeps the answer callback instead of calling it, so the command stays open until a test
        // answers through `parked`.
        commands.add_later("plugin:http|fetch",
                           [this](BridgeCall, LaterAnswer answer) { parked = std::move(answer); });
    }

    // Calls and returns the answer, if one came before the call returned.
    std::optional<BridgeAnswer> call(std::string command, Json args = Json::object(),
                                     std::string payload_text = {}, std::string window = "settings")
    {
        // Stays empty when no answer came, which differs from an answer of null. The callback
        // below refers to these locals, so this helper is for commands that answer before dispatch
        // returns; a test of a later answer dispatches by itself.
        std::optional<BridgeAnswer> answer;
        int answers = 0;
        commands.dispatch(
            BridgeCall{std::move(window), std::move(command), std::move(args), std::move(payload_text)},
            [&](BridgeAnswer a) {
                answer = std::move(a);
                ++answers;
            });
        // None is allowed as well as one; a second answer would overwrite the first unnoticed
        // without this count.
        EXPECT_LE(answers, 1);
        return answer;
    }

    static std::string error_of(const std::optional<BridgeAnswer>& a)
    {
        // A missing answer and a successful one both give "<no error>", so a test that looks for
        // an error's text fails with a readable value.
        return a && std::holds_alternative<BridgeError>(*a) ? std::get<BridgeError>(*a).message
                                                            : "<no error>";
    }

    CommandRegistry commands;
    RecordingEmitter emitter;
    AppConfig config;
    std::vector<std::string> ran;
    std::optional<LaterAnswer> parked;
};

TEST_F(Bridge, RunsCommandsAndAnswersTheirResult)
{
    // An argument the handler does not read is no reason to refuse the call.
    EXPECT_EQ(call("show_hud", {{"extra", 1}}), BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(ran, std::vector<std::string>{"show_hud"});
}

TEST_F(Bridge, RejectsUnknownCommandsAndBadArgumentsWithoutRunning)
{
    EXPECT_NE(error_of(call("explode")).find("unknown command `explode`"), std::string::npos);
    EXPECT_NE(error_of(call("plugin:nothing|here")).find("unknown command"), std::string::npos);
    // 1.5 is a number but not a whole one, so it is refused, and the error must name the argument.
    auto bad = error_of(call("start_poll_timer", {{"intervalMs", 1.5}}));
    EXPECT_NE(bad.find("`intervalMs`"), std::string::npos) << bad;
    EXPECT_TRUE(ran.empty());
}

TEST_F(Bridge, EmitToHandsTheEventToTheEmitter)
{
    EXPECT_EQ(
        call("plugin:event|emit_to", {{"target", "hud"}, {"event", "ride-data"}, {"payload", {{"a", 1}}}}),
        BridgeAnswer(Json(nullptr)));
    // Without a payload the event is still sent, carrying null.
    EXPECT_EQ(call("plugin:event|emit_to", {{"target", "hud"}, {"event", "auth-restored"}}),
              BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(emitter.sent, (std::vector<std::string>{R"(hud ride-data {"a":1})", "hud auth-restored null"}));
}

TEST_F(Bridge, EmitToPassesAPayloadWrittenAsTextOnUnread)
{
    // Byte for byte, spacing and all, also text that is not JSON: the receiving page reads it.
    for (const std::string text : {R"({ "a" : [1, 2.50] })", "not json"})
        EXPECT_EQ(call("plugin:event|emit_to", {{"target", "hud"}, {"event", "ride-data"}}, text),
                  BridgeAnswer(Json(nullptr)));
    // 2.50 and the odd spacing would not survive parsing: dump would give {"a":[1,2.5]}.
    EXPECT_EQ(emitter.sent, (std::vector<std::string>{R"(text hud ride-data { "a" : [1, 2.50] })",
                                                      "text hud ride-data not json"}));
}

TEST_F(Bridge, EmitToWithoutATargetIsRejected)
{
    EXPECT_NE(error_of(call("plugin:event|emit_to", {{"event", "ride-data"}})).find("`target`"),
              std::string::npos);
    EXPECT_TRUE(emitter.sent.empty());
}

// A page sends only the events its window is meant to send, to the window meant to get them: never
// one of the host's own (a sign-in's tokens, the trainer link's messages, the poll timer's ticks,
// the tray's choices). A refused event reaches no window.
TEST_F(Bridge, EmitToCarriesOnlyTheEventsAPageMaySendWhereItMaySendThem)
{
    // `from` is the calling window's label, `to` the target it names, and `carried` whether the
    // event must arrive there. A new page event needs its permitted direction here and the wrong
    // ones too.
    struct Route {
        const char* from;
        const char* to;
        std::string_view event;
        bool carried;
    };
    namespace e = events;
    const Route routes[] = {
        {"settings", "hud", e::ride_data, true},
        {"settings", "hud", e::auth_signed_out, true},
        {"settings", "hud", e::auth_restored, true},
        {"settings", "hud", e::hud_size_change, true},
        {"settings", "settings", e::recheck_update, true},
        {"hud", "settings", e::resend_sparkline, true},
        // The host's own events, from either page to either window.
        {"settings", "settings", e::oauth_tokens, false},
        {"hud", "settings", e::oauth_tokens, false},
        {"settings", "settings", e::ws_message, false},
        {"hud", "settings", e::ws_message, false},
        {"settings", "settings", e::ws_state, false},
        {"settings", "settings", e::poll_tick, false},
        {"hud", "settings", e::poll_tick, false},
        {"settings", "hud", e::hud_visibility_toggle, false},
        {"settings", "settings", e::hud_display_change, false},
        {"hud", "settings", e::window_focus, false},
        {"settings", "settings", e::update_download_progress, false},
        // Page events the wrong way round or to the wrong window.
        {"hud", "hud", e::ride_data, false},
        {"hud", "settings", e::ride_data, false},
        {"hud", "settings", e::hud_size_change, false},
        {"hud", "hud", e::auth_restored, false},
        {"settings", "settings", e::ride_data, false},
        {"settings", "hud", e::resend_sparkline, false},
        // No such event, no such window, no such page.
        {"settings", "hud", "made-up", false},
        {"settings", "tray", e::ride_data, false},
        {"browser-source", "hud", e::ride_data, false},
    };
    for (const auto& r : routes) {
        // The routes share one emitter, so it is emptied first; otherwise an earlier route's event
        // would be taken for this one's.
        emitter.sent.clear();
        const std::string which = std::string(r.from) + " -> " + r.to + ": " + std::string(r.event);
        const auto answer =
            call("plugin:event|emit_to", {{"target", r.to}, {"event", r.event}, {"payload", Json::object()}},
                 {}, r.from);
        if (r.carried) {
            EXPECT_EQ(answer, BridgeAnswer(Json(nullptr))) << which;
            EXPECT_EQ(emitter.sent,
                      (std::vector<std::string>{std::string(r.to) + " " + std::string(r.event) + " {}"}))
                << which;
        } else {
            EXPECT_TRUE(emitter.sent.empty()) << which;
            const std::string error = error_of(answer);
            // A calling window that is not one of the application's pages is told that the command
            // does not exist, before its event or target matters. The two pages get an error
            // naming both, and the wording is the same for a made-up event, an unknown target and
            // a wrong direction.
            if (std::string_view(r.from) == "browser-source")
                EXPECT_EQ(error, "unknown command `plugin:event|emit_to`") << which;
            else
                EXPECT_EQ(error, "invalid argument `event` for command `plugin:event|emit_to`: `" +
                                     std::string(r.event) + "` is not an event this page may send to `" +
                                     r.to + "`")
                    << which;
        }
    }
}

TEST_F(Bridge, AppPluginsReportVersionAndServiceUrls)
{
    EXPECT_EQ(call("plugin:app|version"), BridgeAnswer(Json("0.4.101")));
    EXPECT_EQ(call("plugin:app|service_urls"), BridgeAnswer(Json{{"apiBaseUrl", "https://api.example.test"},
                                                                 {"webBaseUrl", "https://example.test"}}));
}

TEST_F(Bridge, PluginsMayAnswerLater)
{
    // A vector rather than the `call` helper: it outlives the dispatch and would show a second
    // answer as a second element.
    std::vector<BridgeAnswer> answers;
    commands.dispatch(BridgeCall{"settings", "plugin:http|fetch", {{"requestId", 1}}},
                      [&answers](BridgeAnswer a) { answers.push_back(std::move(a)); });
    EXPECT_TRUE(answers.empty());
    // Must hold before the lines below, which dereference the optional.
    ASSERT_TRUE(parked);
    (*parked)(Json{{"status", 200}});
    (*parked)(Json{{"status", 500}}); // a second answer is dropped
    // The first answer stands: status 200 is kept and the 500 sent after it never arrives.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], BridgeAnswer(Json{{"status", 200}}));
}

} // namespace
} // namespace orvane
