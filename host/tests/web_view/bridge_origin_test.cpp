// Who reaches the bridge, in the real web view: the application's own page does; a page or a
// frame served from another origin (a loopback HTTP server here) gets nothing. Every bridge
// call is answered with a marker, so a foreign page that got through would see it.
#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/ui_scheme.h"
#include "web_view_harness.h"

#include <gtest/gtest.h>

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Must not occur in the probe page's own reports, because finding it there is the proof that a
// bridge answer leaked.
constexpr const char* bridge_data = "bridge-data";

// A foreign page that posts a call to the bridge and reports to its own server what came back.
constexpr const char* probe_page = R"(<!doctype html><script>
const report = (what) => fetch("/report?" + encodeURIComponent(what));
const from = new URLSearchParams(location.search).get("from");
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvane;
if (!handler) {
  report("no handler");
} else {
  report("sent");
  handler.postMessage(JSON.stringify({ cmd: "probe", args: { from } }))
    .then((answer) => report("answered " + answer), (error) => report("refused " + error));
}
</script>)";

// Serves the probe page on 127.0.0.1 and records every request and report.
class ForeignServer {
  public:
    // Port 0 lets the system choose a free port, so the address has to be read back from the
    // server. The constructor reports a failure to listen by throwing.
    ForeignServer() : server_(soup_server_new(nullptr, nullptr))
    {
        // A null path registers the handler for all paths, so unexpected requests are recorded as
        // well.
        soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
        GError* error = nullptr;
        if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error))
            throw std::runtime_error(error->message);
        GSList* uris = soup_server_get_uris(server_);
        char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
        origin_ = text;
        // Without this, origin_ + "/probe" would contain a double slash, and on_request would not
        // recognise the path.
        if (!origin_.empty() && origin_.back() == '/')
            origin_.pop_back();
        g_free(text);
        // The list and its URIs belong to the caller, so both are released here.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~ForeignServer() { g_object_unref(server_); }

    std::string probe_url(const std::string& from) const { return origin_ + "/probe?from=" + from; }
    const std::vector<std::string>& requests() const { return requests_; }
    const std::vector<std::string>& reports() const { return reports_; }
    // Matches the start of a report, because the page appends the answer or the error text after
    // the first word.
    bool reported(const std::string& prefix) const
    {
        for (const auto& r : reports_)
            if (r.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

  private:
    // libsoup calls this from the main loop, so the page is served only while a test runs that
    // loop, and the vectors need no lock.
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                           gpointer self)
    {
        auto* server = static_cast<ForeignServer*>(self);
        GUri* uri = soup_server_message_get_uri(message);
        const char* query = g_uri_get_query(uri);
        server->requests_.push_back(std::string(path) + (query ? std::string("?") + query : ""));
        if (std::string_view(path) == "/report" && query) {
            // The page percent-encodes its report. Text that cannot be unescaped gives null, which
            // is kept as an empty report so that the count still shows it.
            char* text = g_uri_unescape_string(query, nullptr);
            server->reports_.push_back(text ? text : "");
            g_free(text);
        }
        soup_server_message_set_status(message, 200, nullptr);
        const std::string body = std::string_view(path) == "/probe" ? probe_page : "";
        // The body is a local string, so the response has to take a copy of it.
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, body.data(), body.size());
    }

    SoupServer* server_;
    std::string origin_;
    std::vector<std::string> requests_;
    std::vector<std::string> reports_;
};

class BridgeOrigin : public ::testing::Test {
  protected:
    // One application serves the whole suite. NON_UNIQUE keeps it from handing over to another
    // instance with the same id, and the scheme is registered once because the default web context
    // is shared by the process.
    static void SetUpTestSuite()
    {
        app_ = gtk_application_new("app.orvane.BridgeOriginTest", G_APPLICATION_NON_UNIQUE);
        ASSERT_TRUE(g_application_register(G_APPLICATION(app_), nullptr, nullptr));
        register_ui_scheme(webkit_web_context_get_default());
    }
    static void TearDownTestSuite() { g_clear_object(&app_); }

    // Opens the settings page in a window with the bridge attached and waits until it has loaded.
    void open_app_page()
    {
        WindowOptions options{.label = "settings", .title = "bridge origin test", .page = "/settings"};
        window_ = std::make_unique<GtkWebWindow>(app_, options, ui_, bridge_);
        view_ = view_titled(options.title);
        ASSERT_NE(view_, nullptr);
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(view_); }, 20));
        // Makes sure that the view shows the application's own page, which the tests take as their
        // starting point.
        ASSERT_TRUE(ui_.is_own(webkit_web_view_get_uri(view_)));
    }

    // Returns the window label of each probe call tagged with this origin. An empty result means
    // that no such call reached the host, whatever the page itself saw.
    std::vector<std::string> probes_from(const std::string& from) const
    {
        std::vector<std::string> found;
        for (const auto& call : calls_)
            if (call.command == "probe" && call.args.value("from", "") == from)
                found.push_back(call.window);
        return found;
    }

    static inline GtkApplication* app_ = nullptr;
    UiSource ui_ = UiSource::embedded();
    std::vector<BridgeCall> calls_;
    // The call is recorded before it is answered, so a call counts as having got through even if
    // its answer is lost on the way back.
    BridgeHandler bridge_ = [this](BridgeCall call, BridgeReply reply) {
        calls_.push_back(std::move(call));
        reply(nlohmann::json{{"marker", bridge_data}});
    };
    ForeignServer foreign_;
    // Declared after bridge_ and ui_, so the window is destroyed before the objects it was given.
    std::unique_ptr<GtkWebWindow> window_;
    WebKitWebView* view_ = nullptr;
};

TEST_F(BridgeOrigin, AppPageLoadsItsBundleAndReachesTheBridge)
{
    open_app_page();
    // The policy lets the page's own scripts, styles, fonts and images load.
    EXPECT_EQ(call_js(view_, R"(
        const fontLoaded = () => [...document.fonts].some((face) => face.status === "loaded");
        for (let i = 0; i < 200 && !(document.querySelector("#root img") && fontLoaded()); i++)
          await new Promise((resolve) => setTimeout(resolve, 50));
        const logo = document.querySelector("#root img");
        return JSON.stringify({
          rendered: document.getElementById("root").childElementCount > 0,
          styled: [...document.styleSheets].some((sheet) => sheet.cssRules.length > 0),
          font: fontLoaded(),
          logo: !!logo && logo.complete && logo.naturalWidth > 0,
        });)"),
              R"({"rendered":true,"styled":true,"font":true,"logo":true})");

    // This is the counterpart to the tests below: it shows that the bridge answers and that the
    // marker is visible to a page. Without it, an empty result there could also mean a bridge that
    // does not work at all.
    const auto answer = call_js(view_, R"(
        return await window.webkit.messageHandlers.orvane.postMessage(
          JSON.stringify({ cmd: "probe", args: { from: "app" } }));)");
    EXPECT_NE(answer.find(bridge_data), std::string::npos) << answer;
    // Exactly one call, credited to the window's label.
    EXPECT_EQ(probes_from("app"), std::vector<std::string>{"settings"});
}

TEST_F(BridgeOrigin, FrameOfAnotherOriginInsideTheAppPageGetsNothing)
{
    open_app_page();
    // The listener is added before the frame, or the violation could fire unheard. The race yields
    // the name of the violated directive, or "loaded" after three seconds if nothing was blocked.
    const auto blocked = call_js(view_, R"(
        const violation = new Promise((resolve) => document.addEventListener(
          "securitypolicyviolation", (event) => resolve(event.effectiveDirective), { once: true }));
        const frame = document.createElement("iframe");
        frame.src = ")" + foreign_.probe_url("frame") +
                                            R"(";
        document.body.append(frame);
        return await Promise.race([violation, new Promise((resolve) => setTimeout(() => resolve("loaded"), 3000))]);)");
    EXPECT_EQ(blocked, "frame-src");
    // Runs the main loop a little longer, so that a request already under way would reach the
    // foreign server before its list is checked.
    run_for(0.5);
    EXPECT_TRUE(foreign_.requests().empty()) << foreign_.requests().front();
    EXPECT_TRUE(probes_from("frame").empty());
}

TEST_F(BridgeOrigin, PageOfAnotherOriginGetsNothing)
{
    open_app_page();
    // The app page cannot navigate there.
    call_js(view_, "location.href = \"" + foreign_.probe_url("navigation") + "\"; return 0;");
    // The script returns before the navigation is decided, so the loop has to run before the
    // absence of requests means anything.
    run_for(1);
    EXPECT_TRUE(foreign_.requests().empty()) << foreign_.requests().front();
    EXPECT_TRUE(ui_.is_own(webkit_web_view_get_uri(view_))) << webkit_web_view_get_uri(view_);

    // And should a foreign page get into the view anyway (the navigation policy is switched off
    // here), the bridge still gives it nothing.
    ASSERT_EQ(g_signal_handlers_block_matched(
                  view_, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                  g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, window_.get()),
              1u);
    // The host loads the page itself, with its policy handler blocked, so this last check tests
    // the bridge alone.
    webkit_web_view_load_uri(view_, foreign_.probe_url("page").c_str());
    // The page reports "sent" only if it found the message handler. Waiting for it shows that the
    // call was really posted, so silence afterwards is not due to a page that did not run.
    ASSERT_TRUE(run_until([&] { return foreign_.reported("sent"); }, 10)) << "the foreign page did not run";
    // The result is ignored on purpose: a refusal and no answer at all are both acceptable. The
    // wait just gives a wrong answer time to arrive.
    run_until([&] { return foreign_.reported("answered") || foreign_.reported("refused"); }, 2);
    EXPECT_TRUE(probes_from("page").empty());
    // Looks through all reports, since the marker could also come back inside an error text.
    for (const auto& report : foreign_.reports())
        EXPECT_EQ(report.find(bridge_data), std::string::npos) << report;
}

} // namespace
} // namespace orvane
