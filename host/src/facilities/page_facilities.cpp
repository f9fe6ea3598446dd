/*
 * Binds the pages' commands to the store, the HTTP client, the link opener and the autostart
 * entry, and gives the host its own access to the HUD's stored choices. The store, the client and
 * the autostart entry are built by their accessors on first use. Store commands run straight away,
 * except those on the session file, which wait for the vault. A fetch finishes through a task
 * posted to the main thread, which also clears its entry in the map that cancelling relies on.
 */
#include "facilities/page_facilities.h"

#include "core/bridge_access.h"
#include "core/command_registry.h"
#include "facilities/url_opener.h"

#include <glib.h>

#include <utility>

namespace orvane {
namespace {

using Json = nlohmann::json;

// Missing or null headers mean none. Any other shape, or a single value that is not a string,
// throws, so a request is not sent with part of its headers dropped.
std::vector<std::pair<std::string, std::string>> headers_of(const Json& args)
{
    std::vector<std::pair<std::string, std::string>> headers;
    auto it = args.find("headers");
    if (it == args.end() || it->is_null())
        return headers;
    if (!it->is_object())
        throw InvalidArgument{"headers", "expected an object of strings"};
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string())
            throw InvalidArgument{"headers", "expected an object of strings"};
        headers.emplace_back(name, value.get<std::string>());
    }
    return headers;
}

// Keeps "no body" apart from an empty one: null or a missing key gives nullopt, while "" gives an
// empty string.
std::optional<std::string> body_of(const Json& args)
{
    auto it = args.find("body");
    if (it == args.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw InvalidArgument{"body", "expected a string or null"};
    return it->get<std::string>();
}

// On Linux this link leads to the running binary whatever name or working directory it was started
// with. If it cannot be read, the bare program name is used instead.
std::filesystem::path own_executable()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("orvane") : path;
}

} // namespace

PageFacilities::PageFacilities(const AppConfig& config, PostToMain post,
                               std::vector<std::string> launch_arguments)
    : config_(config), post_(std::move(post)), launch_arguments_(std::move(launch_arguments))
{
}

PageFacilities::~PageFacilities() = default;

Store& PageFacilities::store()
{
    if (!store_) {
        const std::string& app_id = config_.identity.app_id;
        const auto& keys = SessionSecrets::token_keys;
        // The vault comes first because the store keeps a raw pointer to it. The member order
        // matters for the same reason: vault_ is declared before store_ and so is destroyed after
        // it.
        vault_ = std::make_unique<KeyringVault>(
            app_id, std::vector<std::string>(std::begin(keys), std::end(keys)), post_);
        store_ = std::make_unique<Store>(std::filesystem::path(g_get_user_data_dir()) / app_id, vault_.get());
        // The handler is looked up at each save, not when the store opens, so on_hud_prefs_saved
        // may be called before or after first use of the store.
        store_->on_saved([this](std::string_view name, const Json& content) {
            if (name == hud_prefs::file && on_hud_prefs_saved_)
                on_hud_prefs_saved_(content);
        });
    }
    return *store_;
}

HttpClient& PageFacilities::http()
{
    // The scope is built from api_base_url once, at first use; a later change to the configuration
    // would not reach an existing client.
    if (!http_)
        http_ = std::make_unique<HttpClient>(HttpScope(config_.service.api_base_url));
    return *http_;
}

Autostart& PageFacilities::autostart()
{
    if (!autostart_)
        autostart_ = std::make_unique<Autostart>(std::filesystem::path(g_get_user_config_dir()) / "autostart",
                                                 config_.identity.app_id, own_executable());
    return *autostart_;
}

Json PageFacilities::stored_hud_pref(std::string_view key)
{
    return store().get(hud_prefs::file, key);
}

// The change goes into the cached object first and then to disk with the rest of the file. If set
// throws because of the size cap, save is not reached.
void PageFacilities::store_hud_display(const std::string& name)
{
    store().set(hud_prefs::file, hud_prefs::hud_display, name);
    store().save(hud_prefs::file);
}

void PageFacilities::store_hud_pref(std::string_view key, const Json& value)
{
    store().set(hud_prefs::file, key, value);
    store().save(hud_prefs::file);
}

// Turns the store's list of [key, value] pairs back into one object: [["a",1],["b",2]] becomes
// {"a":1,"b":2}. The result is a copy, so changing it does not touch the store.
Json PageFacilities::stored_hud_prefs()
{
    Json content = Json::object();
    for (const auto& entry : store().entries(hud_prefs::file))
        content[entry[0].get<std::string>()] = entry[1];
    return content;
}

// Holds one handler: a second call replaces the first, and an empty function switches the notice
// off.
void PageFacilities::on_hud_prefs_saved(std::function<void(const Json& content)> handler)
{
    on_hud_prefs_saved_ = std::move(handler);
}

// The handlers registered here and in the two helpers capture this object by pointer, so it must
// outlive any call the registry makes to them.
void PageFacilities::add_plugins(CommandRegistry& registry)
{
    add_store_plugins(registry);
    add_http_plugins(registry);

    registry.add_at_once(commands::opener_open_url, [](const BridgeCall& call) -> BridgeAnswer {
        // UrlOpener reports a refusal or a failure as text, which is thrown here; an empty result
        // means the link was opened.
        if (auto failure = UrlOpener::open(arg_string(call.args, "url")))
            throw std::runtime_error(*failure);
        return Json(nullptr);
    });

    registry.add_at_once(commands::autostart_is_enabled, [this](const BridgeCall&) -> BridgeAnswer {
        return Json(autostart().is_enabled());
    });
    registry.add_at_once(commands::autostart_enable, [this](const BridgeCall&) -> BridgeAnswer {
        autostart().enable();
        return Json(nullptr);
    });
    registry.add_at_once(commands::autostart_disable, [this](const BridgeCall&) -> BridgeAnswer {
        autostart().disable();
        return Json(nullptr);
    });

    // The links the application was started with (a sign-in link carries tokens) go to the
    // settings page once, when it asks as it starts listening; they are held no longer.
    registry.add_at_once(commands::deep_link_get_current, [this](const BridgeCall& call) -> BridgeAnswer {
        // Another window gets null without touching the arguments, so its call cannot use up the
        // links before the settings page asks.
        if (call.window != windows::settings)
            return Json(nullptr);
        const std::string prefix = config_.deep_link_scheme + "://";
        Json links = Json::array();
        for (auto& argument : launch_arguments_)
            if (argument.starts_with(prefix))
                links.push_back(std::exchange(argument, std::string()));
        // Arguments that are not links go as well. A second call finds an empty list and answers
        // null.
        launch_arguments_.clear();
        return links.empty() ? Json(nullptr) : links;
    });
}

void PageFacilities::add_store_plugins(CommandRegistry& registry)
{
    // Each operation names its file; those with a key take it too. A page uses only the files it
    // may; any other name is refused as the store refuses a name it does not keep. Calls on the
    // session file are answered once the keyring is readable, so that a locked keyring never
    // looks like a sign-out.
    auto add = [&](std::string_view command, bool with_key, auto op) {
        // The handler outlives this function, so it captures with_key and op by value; a reference
        // to either would dangle by the time a page calls.
        registry.add_later(command, [this, with_key, op](BridgeCall call, LaterAnswer answer) {
            const std::string name = arg_string(call.args, "name");
            const std::string key = with_key ? arg_string(call.args, "key") : std::string();
            // Checked before the store is opened or the vault waited for, so a refused name causes
            // neither.
            if (!may_use_store_file(call.window, name))
                throw invalid_store_name(name);
            // May run long after the handler has returned, so it owns the call and copies of name
            // and key.
            auto run = [this, op, call = std::move(call), answer, name, key] {
                answer.run([&] { return op(store(), name, key, call.args); });
            };
            if (name != SessionSecrets::file_name)
                return run();
            store(); // opens the vault
            // vault_ is null until store() has run, which is why that call comes first even though
            // its result is not used.
            vault_->when_readable(std::move(run));
        });
    };
    // Adapts operations that need only the file name to the four-argument form that add calls.
    auto by_name = [&](std::string_view command, auto op) {
        add(command, false,
            [op](Store& s, const std::string& n, const std::string&, const Json&) { return op(s, n); });
    };
    auto by_key = [&](std::string_view command, auto op) { add(command, true, op); };
    // The comma runs the operation and then yields null, since a void operation has no result to
    // answer with.
    by_name(commands::store_load, [](Store& s, const std::string& n) { return s.load(n), Json(nullptr); });
    by_name(commands::store_keys, [](Store& s, const std::string& n) { return s.keys(n); });
    by_name(commands::store_values, [](Store& s, const std::string& n) { return s.values(n); });
    by_name(commands::store_entries, [](Store& s, const std::string& n) { return s.entries(n); });
    by_name(commands::store_length, [](Store& s, const std::string& n) { return Json(s.length(n)); });
    by_name(commands::store_clear, [](Store& s, const std::string& n) { return s.clear(n), Json(nullptr); });
    by_name(commands::store_reset, [](Store& s, const std::string& n) { return s.clear(n), Json(nullptr); });
    by_name(commands::store_reload,
            [](Store& s, const std::string& n) { return s.reload(n), Json(nullptr); });
    by_name(commands::store_save, [](Store& s, const std::string& n) { return s.save(n), Json(nullptr); });
    by_key(commands::store_get,
           [](Store& s, const std::string& n, const std::string& k, const Json&) { return s.get(n, k); });
    by_key(commands::store_has, [](Store& s, const std::string& n, const std::string& k, const Json&) {
        return Json(s.has(n, k));
    });
    by_key(commands::store_delete, [](Store& s, const std::string& n, const std::string& k, const Json&) {
        return Json(s.remove(n, k));
    });
    by_key(commands::store_set, [](Store& s, const std::string& n, const std::string& k, const Json& args) {
        // A call without "value" stores null under the key; it does not remove the key.
        s.set(n, k, args.value("value", Json(nullptr)));
        return Json(nullptr);
    });
}

void PageFacilities::add_http_plugins(CommandRegistry& registry)
{
    registry.add_later(commands::http_fetch, [this](BridgeCall call, LaterAnswer answer) {
        HttpRequest request;
        // Request numbers are unique only within a window, so the window is part of the key:
        // request 1 of "hud" and request 1 of "settings" get separate entries and separate client
        // ids.
        const std::pair<std::string, std::uint64_t> page_request{call.window,
                                                                 arg_u64(call.args, "requestId")};
        request.method = arg_string(call.args, "method");
        request.url = arg_string(call.args, "url");
        request.headers = headers_of(call.args);
        request.body = body_of(call.args);
        request.id = ++next_fetch_id_;
        // Entered only after all arguments have been parsed, so a call that throws leaves no entry
        // behind. It must also precede fetch, whose callback looks for the entry.
        pending_fetches_.insert_or_assign(page_request, request.id);
        // The answer is handed back to the main thread, where every bridge reply belongs.
        http().fetch(std::move(request), [this, page_request, id = request.id, answer](HttpOutcome outcome) {
            post_([this, page_request, id, answer, outcome = std::move(outcome)] {
                // The id is compared because a page may reuse a number. If request 7 starts as id
                // 1 and again as id 2, the entry holds 2; when id 1 ends, the entry must stay so
                // that id 2 can still be cancelled.
                if (auto it = pending_fetches_.find(page_request);
                    it != pending_fetches_.end() && it->second == id)
                    pending_fetches_.erase(it);
                if (const auto* response = std::get_if<HttpResponse>(&outcome))
                    answer(Json{{"status", response->status},
                                {"ok", response->ok},
                                {"body", response->body},
                                {"text", response->text}});
                else
                    answer(BridgeError{std::get<HttpFailure>(outcome).message});
            });
        });
    });
    // The lookup uses the caller's own window, so one page cannot cancel another's fetch. An
    // unknown or finished request is answered with null too. The entry is not erased here; the
    // fetch's own callback does that.
    registry.add_at_once(commands::http_cancel, [this](const BridgeCall& call) -> BridgeAnswer {
        auto it = pending_fetches_.find({call.window, arg_u64(call.args, "requestId")});
        if (it != pending_fetches_.end())
            http().cancel(it->second);
        return Json(nullptr);
    });
}

} // namespace orvane
