// Events between the pages, in the real web view: a page's payload reaches the host as text the
// host does not read, and text the host passes on reaches a page as a string the page parses, so
// no payload can become script. Hostile strings and a payload of megabytes cross unchanged.
#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/ui_scheme.h"
#include "web_view_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The command a page invokes to send an event to another window. The payload it passes arrives in
// payload_text and not in args.
constexpr const char* emit_to = "plugin:event|emit_to";

class BridgeRelay : public ::testing::Test {
  protected:
    // The application and the scheme are set up once for the suite, because the default web
    // context is shared by all its tests.
    static void SetUpTestSuite()
    {
        app_ = gtk_application_new("app.orvane.BridgeRelayTest", G_APPLICATION_NON_UNIQUE);
        ASSERT_TRUE(g_application_register(G_APPLICATION(app_), nullptr, nullptr));
        register_ui_scheme(webkit_web_context_get_default());
    }
    static void TearDownTestSuite() { g_clear_object(&app_); }

    void SetUp() override
    {
        WindowOptions options{.label = "settings", .title = "bridge relay test", .page = "/settings"};
        window_ = std::make_unique<GtkWebWindow>(app_, options, ui_, bridge_);
        view_ = view_titled(options.title);
        ASSERT_NE(view_, nullptr);
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(view_); }, 20));
        // Listening starts before a test sends anything, so no event is missed. The page collects
        // payloads in order of arrival, and the returned word confirms that the script ran to its
        // end.
        ASSERT_EQ(call_js(view_, R"(
            window.__got = [];
            window.__ORVANE__.listen("echo", (e) => window.__got.push(e.payload));
            return "listening";)"),
                  "listening");
    }

    std::vector<BridgeCall> relayed_;
    // Relays every emit_to back to the page as text, as the host does between its two pages.
    BridgeHandler bridge_ = [this](BridgeCall call, BridgeReply reply) {
        // The text is passed on before the call is moved into relayed_, because the move would
        // leave payload_text without its content.
        if (call.command == emit_to) {
            window_->emit_text(call.args.value("event", ""), call.payload_text);
            relayed_.push_back(std::move(call));
        }
        // Commands other than emit_to are answered too, so a page awaiting one of them is not left
        // hanging.
        reply(nullptr);
    };
    static inline GtkApplication* app_ = nullptr;
    UiSource ui_ = UiSource::embedded();
    // Declared after bridge_ and ui_ so that it is destroyed first. The handler looks the pointer
    // up when a call arrives, by which time SetUp has filled it.
    std::unique_ptr<GtkWebWindow> window_;
    WebKitWebView* view_ = nullptr;
};

TEST_F(BridgeRelay, PagePayloadsCrossUnreadAndArriveUnchanged)
{
    const auto result = call_js(view_, R"(
        const payloads = [
          { text: 'quote " backslash \\ </script><script>window.__pwned = 1</script>' },
          "line\u2028separator\u2029, NUL \u0000, tab\t, newline\n, and \"); window.__pwned = 1; (\"",
          ["rider \u{1F6B4}", "\u00fcn\u00efc\u00f6d\u00e9", 1e308, -12.5, null, true, {}],
          { big: "x".repeat(4000000), tail: "end" },
          null,
        ];
        for (const payload of payloads)
          await window.__ORVANE__.invoke("plugin:event|emit_to", { target: "settings", event: "echo", payload });
        for (let i = 0; i < 200 && window.__got.length < payloads.length; i++)
          await new Promise((resolve) => setTimeout(resolve, 50));
        return JSON.stringify({
          same: JSON.stringify(window.__got) === JSON.stringify(payloads),
          count: window.__got.length,
          pwned: !!window.__pwned,
        });)");
    EXPECT_EQ(result, R"({"same":true,"count":5,"pwned":false})");

    ASSERT_EQ(relayed_.size(), 5u);
    for (const auto& call : relayed_) {
        EXPECT_EQ(call.args, (nlohmann::json{{"target", "settings"}, {"event", "echo"}}))
            << "the payload is not in the arguments";
        EXPECT_FALSE(call.payload_text.empty());
    }
    EXPECT_GT(relayed_[3].payload_text.size(), 4000000u);
    EXPECT_EQ(relayed_[4].payload_text, "null");
}

TEST_F(BridgeRelay, TextFromOutsideIsParsedByThePageAndNeverRun)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"JSON", R"({"ok":1})"},
        {"not JSON", "not json"},
        {"script", R"(1); window.__pwned = 1; ()"},
        {"a string closing the call", R"(""); window.__pwned = 1; (")"},
        {"invalid UTF-8 in a string", "\"\xff\xfe bad bytes\""},
        {"JSON after the drops", R"({"after":"the drops"})"},
    };
    for (const auto& c : cases)
        window_->emit_text("echo", c.text);
    const auto result = call_js(view_, R"(
        for (let i = 0; i < 100 && window.__got.length < 3; i++)
          await new Promise((resolve) => setTimeout(resolve, 50));
        await new Promise((resolve) => setTimeout(resolve, 200));
        return JSON.stringify({ got: window.__got, pwned: !!window.__pwned });)");
    EXPECT_EQ(nlohmann::json::parse(result, nullptr, false),
              nlohmann::json::parse(
                  R"({"got":[{"ok":1},"\ufffd\ufffd bad bytes",{"after":"the drops"}],"pwned":false})"))
        << result;
}

// What the trainer link waits for before it reads more: the page has run the delivery. Even
// text nested half a million deep costs the page nothing worse than a drop.
TEST_F(BridgeRelay, TakenComesOnceThePageHasRunTheDelivery)
{
    const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
    int taken = 0;
    window_->emit_text("echo", deep, [&] { ++taken; });
    window_->emit_text("echo", R"({"after":1})", [&] { ++taken; });
    EXPECT_EQ(taken, 0) << "not before the page ran it";
    ASSERT_TRUE(run_until([&] { return taken == 2; }, 20));
    EXPECT_EQ(call_js(view_, "return JSON.stringify(window.__got.at(-1));"), R"({"after":1})");
}

} // namespace
} // namespace orvane
