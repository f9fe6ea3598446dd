// The host's part of a long-ride publication, in real web views: the settings page sends a ride
// snapshot of H hours to the HUD page (1920 x 1080, transparent, as the application's) through
// the host, and the HUD draws it. Per publication, above equal quiet windows (medians):
// - the host's main thread, with the payload passed on unread (as the pages send it) and read
//   (the payload inside the call's JSON text: parsed and printed again by the host);
// - the web processes (the sender's JSON out, the HUD's JSON in, React render, compositing).
// Prints one JSON line: {"unread": {"1h": ms, ...}, "read": {...}, "pages": {...}}.
//
//   relay-bench SNAPSHOT_MODULE [HOURS...]
#include "config/ui_source.h"
#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/ui_scheme.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace orvane;

// With 7, publication 0 is the warm-up and 1 to 6 give six samples for each pair of hours and
// road.
constexpr int publications = 7; // the first draws; the others are measured
constexpr double settle_seconds = 1.5;

// Turns the default main loop on the calling thread until `done` holds or the time is up, so page
// callbacks and bridge calls are served while the caller waits. With a predicate that stays false
// it is a plain pause that still serves them.
bool run_until(const std::function<bool()>& done, double seconds)
{
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    // The iteration below blocks until some source is ready. This 20 ms tick guarantees a wake-up,
    // so the deadline is checked even when nothing else happens; it has to be removed afterwards
    // or it would go on firing.
    guint tick = g_timeout_add(20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (!done() && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
}

// Runs an async function body in the page and waits for it; returns its result as text.
std::string call_js(WebKitWebView* view, const std::string& body)
{
    struct Result {
        bool done = false;
        std::string text;
    } result;
    // The body is wrapped in an async function, so it may use `await` and `return`, and the
    // callback comes only once its promise has settled. A script that throws gives text starting
    // with "script failed: " rather than an error here.
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* async, gpointer data) {
            auto* r = static_cast<Result*>(data);
            GError* error = nullptr;
            if (JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), async, &error)) {
                char* text = jsc_value_to_string(value);
                r->text = text;
                g_free(text);
                g_object_unref(value);
            } else {
                r->text = std::string("script failed: ") + error->message;
                g_error_free(error);
            }
            r->done = true;
        },
        &result);
    run_until([&] { return result.done; }, 60);
    return result.text;
}

// Relies on the view being the direct child of its window and on titles being distinct: with
// duplicates the last match wins, and with no match the result is null.
WebKitWebView* view_titled(const std::string& title)
{
    WebKitWebView* view = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), title.c_str()) == 0)
            view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(w->data)));
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(windows);
    return view;
}

// The first number in a schedstat file is the time spent on the CPU, in nanoseconds. A file that
// cannot be read, as when its thread has just ended, counts as 0.
unsigned long long schedstat_ns(const std::string& path)
{
    std::ifstream file(path);
    unsigned long long ns = 0;
    file >> ns;
    return ns;
}

// CPU time of every thread of this process's children (the web and network processes).
unsigned long long children_ns()
{
    unsigned long long ns = 0;
    const std::string self = std::to_string(getpid());
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    while (dirent* entry = readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The second field of stat is the program name in parentheses, which may itself hold
        // spaces or parentheses, so fields are counted from the last one. In "42 (a) b) S 7 ..."
        // the text after it is "S 7 ...": state S, parent 7.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent != self)
            continue;
        // A process can exit between the reading of its stat and this call; it is then left out.
        std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir(("/proc/" + pid + "/task").c_str()), closedir);
        if (!tasks)
            continue;
        while (dirent* task = readdir(tasks.get()))
            if (task->d_name[0] != '.')
                ns += schedstat_ns("/proc/" + pid + "/task/" + task->d_name + "/schedstat");
    }
    return ns;
}

// Sorts its own copy, so the caller's samples keep their order. For an even count it takes the
// upper middle value: of six samples, index 3, the fourth smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Cost {
    double host_ms;
    double pages_ms;
};

// What `work` costs the main thread and the page processes, with the time to settle after it.
Cost measure(const std::function<void()>& work)
{
    // thread-self is whichever thread reads it, so this has to run on the main thread, the one
    // that also runs the loop and the bridge.
    const auto host0 = schedstat_ns("/proc/thread-self/schedstat");
    const auto pages0 = children_ns();
    work();
    // The page may still be drawing when `work` returns, so the pause belongs to the measured
    // window. Quiet and busy windows both include it, which lets the background load cancel out.
    run_until([] { return false; }, settle_seconds);
    return {(schedstat_ns("/proc/thread-self/schedstat") - host0) / 1e6, (children_ns() - pages0) / 1e6};
}

std::string read_file(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: relay-bench SNAPSHOT_MODULE [HOURS...]\n");
        return 2;
    }
    std::vector<int> hours;
    for (int i = 2; i < argc; ++i)
        hours.push_back(std::atoi(argv[i]));
    if (hours.empty())
        hours = {1, 4, 8};
    // The snapshot module as a plain script: its exported function becomes a global.
    std::string generator = read_file(argv[1]);
    // `export` is a syntax error inside a function body, where this text will run. Erasing 7
    // characters, the space included, turns "export function f" into "function f".
    for (std::size_t at; (at = generator.find("export ")) != std::string::npos;)
        generator.erase(at, 7);

    gtk_init(&argc, &argv);
    // Non-unique, so a run does not claim the name on the session bus or hand over to another
    // instance.
    GtkApplication* app = gtk_application_new("app.orvane.RelayBench", G_APPLICATION_NON_UNIQUE);
    g_application_register(G_APPLICATION(app), nullptr, nullptr);
    register_ui_scheme(webkit_web_context_get_default());
    const UiSource ui = UiSource::embedded();

    // Declared before the bridge, which captures it by reference: the settings window needs the
    // bridge before the HUD exists. Until then a publication is answered but goes nowhere.
    std::unique_ptr<GtkWebWindow> hud;
    BridgeHandler bridge = [&hud](BridgeCall call, BridgeReply reply) {
        if (call.command == "plugin:event|emit_to" && hud) {
            // The call is taken by value, so the payload text can be moved on without a copy or a
            // parse.
            const std::string event = call.args.value("event", "");
            if (call.payload_text)
                hud->emit_json(event, std::move(*call.payload_text));
            else
                hud->emit(event, call.args.value("payload", nlohmann::json(nullptr)));
        }
        // Any command gets a null answer, known or not, so a page awaiting its call can go on.
        reply(nlohmann::json(nullptr));
    };
    GtkWebWindow settings(app, {.label = "settings", .title = "relay settings", .page = "/settings"}, ui, bridge);
    hud = std::make_unique<GtkWebWindow>(app,
                                         WindowOptions{.label = "hud",
                                                       .title = "relay hud",
                                                       .page = "/hud",
                                                       .width = 1920,
                                                       .height = 1080,
                                                       .decorated = false,
                                                       .transparent = true,
                                                       .latest_only_events = {"ride-data"}},
                                         ui, bridge);
    WebKitWebView* sender = view_titled("relay settings");
    WebKitWebView* hud_view = view_titled("relay hud");
    run_until([&] { return !webkit_web_view_is_loading(sender) && !webkit_web_view_is_loading(hud_view); }, 60);
    // A function declared in the script's body is local to it, so it is put on `window` for the
    // later scripts to find.
    call_js(sender, generator + "\nwindow.longRideSnapshot = longRideSnapshot; return 0;");
    // A finished load does not prove that the HUD has rendered, so its root element is looked for
    // up to 200 times, 50 ms apart, about 10 seconds.
    call_js(hud_view, "for (let i = 0; i < 200 && !document.querySelector('[data-view=\"hud\"]'); i++)"
                      " await new Promise((r) => setTimeout(r, 50)); return 0;");

    const std::string unread = "await window.__ORVANE__.invoke('plugin:event|emit_to', "
                               "{ target: 'hud', event: 'ride-data', payload: window.snapshots[@N@] }); return 0;";
    const std::string read = "await window.webkit.messageHandlers.orvane.postMessage(JSON.stringify("
                             "{ cmd: 'plugin:event|emit_to', args: { target: 'hud', event: 'ride-data', "
                             "payload: window.snapshots[@N@] } })); return 0;";
    // For n = 3, `snapshots[@N@]` becomes `snapshots[3]`. Returns once the script has finished,
    // and the script awaits the host's answer.
    auto publish = [&](const std::string& road, int n) {
        const auto at = road.find("@N@");
        call_js(sender, road.substr(0, at) + std::to_string(n) + road.substr(at + 3));
    };

    nlohmann::json figures{{"unread", nlohmann::json::object()}, {"read", nlohmann::json::object()},
                           {"pages", nlohmann::json::object()}};
    for (int h : hours) {
        const std::string key = std::to_string(h) + "h";
        // Built before any measuring, so generating the snapshots is not charged to a publication.
        // For 1 h, start is 3600: the seven first arguments run from 3600 to 3606, and the second
        // is 5400 for all.
        call_js(sender, "const start = " + std::to_string(h * 3600) +
                            "; window.snapshots = Array.from({ length: " + std::to_string(publications) +
                            " }, (_, i) => longRideSnapshot(start + i, start + 1800)); return 0;");
        for (const auto& [name, road] : {std::pair{"unread", unread}, std::pair{"read", read}}) {
            publish(road, 0);
            run_until([] { return false; }, 1);
            std::vector<double> host, pages;
            // Six rounds of two windows, each with a 1.5 s pause, take at least 18 s per road and
            // hour count.
            for (int i = 1; i < publications; ++i) {
                // An empty script makes the same round trip as a publication, so the cost of
                // calling into the page is subtracted too. It is measured right before its busy
                // window to keep slow drift out of the difference.
                const Cost quiet = measure([&] { call_js(sender, "return 0;"); });
                const Cost busy = measure([&] { publish(road, i); });
                host.push_back(busy.host_ms - quiet.host_ms);
                pages.push_back(busy.pages_ms - quiet.pages_ms);
            }
            // Noise can push a difference below zero; the JSON is held at 0, while the line on
            // standard error shows the median as measured.
            figures[name][key] = std::max(0.0, median(host));
            // `name` is a C string, so it is made a std::string to compare text and not pointers.
            // The pages' figure comes from the unread road alone.
            if (std::string(name) == "unread")
                figures["pages"][key] = std::max(0.0, median(pages));
            std::fprintf(stderr, "relay %s %d h: host %.2f ms, pages %.2f ms per publication\n", name, h,
                         median(host), median(pages));
        }
    }
    std::cout << figures.dump() << std::endl;
    hud.reset();
    g_object_unref(app);
    return 0;
}
