// Events from one page to another through the host, in real web views: the settings page emits,
// the host relays the payload's JSON text unread, the HUD page's listeners get the same value.
#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/ui_scheme.h"
#include "web_view_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

class EventRelay : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        app_ = gtk_application_new("app.orvane.EventRelayTest", G_APPLICATION_NON_UNIQUE);
        ASSERT_TRUE(g_application_register(G_APPLICATION(app_), nullptr, nullptr));
        register_ui_scheme(webkit_web_context_get_default());
    }
    static void TearDownTestSuite() { g_clear_object(&app_); }

    void SetUp() override
    {
        settings_ = open({.label = "settings", .title = "relay test settings", .page = "/settings"}, &settings_view_);
        hud_ = open({.label = "hud", .title = "relay test hud", .page = "/hud", .latest_only_events = {"ride-data"}},
                    &hud_view_);
        // The HUD page records what its listeners get.
        call_js(hud_view_, R"(
            window.got = [];
            for (const name of ["relay", "ride-data"])
              window.__ORVANE__.listen(name, (e) => window.got.push([e.event, e.payload]));
            return 0;)");
    }

    std::unique_ptr<GtkWebWindow> open(const WindowOptions& options, WebKitWebView** view)
    {
        auto window = std::make_unique<GtkWebWindow>(app_, options, ui_, bridge_);
        *view = view_titled(options.title);
        EXPECT_NE(*view, nullptr);
        EXPECT_TRUE(run_until([&] { return !webkit_web_view_is_loading(*view); }, 20));
        return window;
    }

    // What the HUD page's listeners got, once `count` events have come.
    std::string received(std::size_t count)
    {
        call_js(hud_view_, "for (let i = 0; i < 200 && window.got.length < " + std::to_string(count) +
                               "; i++) await new Promise((r) => setTimeout(r, 20)); return 0;");
        return call_js(hud_view_, "return JSON.stringify(window.got);");
    }

    static inline GtkApplication* app_ = nullptr;
    UiSource ui_ = UiSource::embedded();
    std::vector<BridgeCall> emits_;
    // Relays emit_to as the host does: text when the page sent the payload apart.
    BridgeHandler bridge_ = [this](BridgeCall call, BridgeReply reply) {
        if (call.command == "plugin:event|emit_to" && call.args.value("target", "") == "hud") {
            emits_.push_back(call);
            const std::string event = call.args.value("event", "");
            if (call.payload_text)
                hud_->emit_json(event, *call.payload_text);
            else
                hud_->emit(event, call.args.value("payload", nlohmann::json(nullptr)));
        }
        reply(nlohmann::json(nullptr));
    };
    std::unique_ptr<GtkWebWindow> settings_, hud_;
    WebKitWebView* settings_view_ = nullptr;
    WebKitWebView* hud_view_ = nullptr;
};

TEST_F(EventRelay, PayloadsArriveAsTheSenderWroteThem)
{
    // Strings that break scripts or JSON printers, numbers, nesting, and a long history.
    const auto sent = call_js(settings_view_, R"(
        const payloads = [
          { text: "</script><script>window.ran = 1</script>", quote: "\"'\\", lines: "a\u2028b\u2029c\n",
            nul: "x\u0000y", rider: "Zoë 🚴", lone: "\ud800" },
          [1.5, -2, 1e21, 0.1 + 0.2, null, true, [], {}],
          "plain",
          null,
          { sparkline: Array.from({ length: 20000 }, (_, s) => ({ elapsed: s, powerPct: s / 3, heartRate: null })) },
        ];
        for (const payload of payloads)
          await window.__ORVANE__.invoke("plugin:event|emit_to", { target: "hud", event: "relay", payload });
        return JSON.stringify(payloads.map((p) => ["relay", p]));)");
    ASSERT_EQ(sent.front(), '[') << sent;
    EXPECT_EQ(received(5), sent);
    EXPECT_EQ(call_js(hud_view_, "return String(window.ran);"), "undefined");
    ASSERT_EQ(emits_.size(), 5u);
    for (const auto& call : emits_)
        EXPECT_TRUE(call.payload_text.has_value()) << "the page sends the payload apart";
}

TEST_F(EventRelay, AnEventWithoutPayloadArrivesWithNull)
{
    call_js(settings_view_, R"(await window.__ORVANE__.invoke("plugin:event|emit_to", { target: "hud", event: "relay" });
                               return 0;)");
    EXPECT_EQ(received(1), R"([["relay",null]])");
}

TEST_F(EventRelay, TextThatIsNotJsonIsDroppedNeverRun)
{
    hud_->emit_json("relay", JsonText{"0); window.ran = 1; ("});
    hud_->emit_json("relay", JsonText{std::string("\"bad utf-8 \xff\"")});
    hud_->emit_json("relay", JsonText{R"({"after":true})"});
    EXPECT_EQ(received(1), R"([["relay",{"after":true}]])");
    EXPECT_EQ(call_js(hud_view_, "return String(window.ran);"), "undefined");
}

TEST_F(EventRelay, HostEventsAndLatestOnlyEventsKeepFlowing)
{
    // Each snapshot is sent once the one before has been taken in; none may stall the next.
    for (int i = 1; i <= 3; ++i) {
        hud_->emit_json("ride-data", JsonText{"{\"n\":" + std::to_string(i) + "}"});
        const auto got = received(static_cast<std::size_t>(i));
        ASSERT_NE(got.find("{\"n\":" + std::to_string(i) + "}"), std::string::npos) << got;
    }
    hud_->emit("relay", {{"from", "host"}});
    EXPECT_EQ(received(4), R"([["ride-data",{"n":1}],["ride-data",{"n":2}],["ride-data",{"n":3}],["relay",{"from":"host"}]])");
}

} // namespace
} // namespace orvane
