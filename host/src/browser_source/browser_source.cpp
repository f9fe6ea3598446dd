/*
 * Keeps the browser's HUD server in step with the rider's choice and feeds it. Commands change the
 * choice through choose() or new_link(), and both go through apply(), which restarts the server
 * when the change matters to it. The latest publication, preferences and shown flag are kept here
 * even while no server runs, so that apply() can hand them to a new one. restore() comes first: it
 * loads the preferences and the choice the rest works from.
 */
#include "browser_source/browser_source.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace orvane {
namespace {

constexpr std::string_view loopback = "127.0.0.1";

std::string base_url(std::string_view address, std::uint16_t port)
{
    return "http://" + std::string(address) + ":" + std::to_string(port);
}

} // namespace

// The server keeps a reference to assets_, which is declared before server_ and so destroyed after
// it.
BrowserSource::BrowserSource(Services services, AssetTable assets, HudServerOptions limits)
    : services_(std::move(services)), assets_(assets), limits_(std::move(limits))
{
}

void BrowserSource::restore()
{
    // Before apply(), which passes prefs_ to the server it starts.
    prefs_ = as_the_hud_reads(services_.read_prefs());
    apply(read_browser_source_choice(services_.read_choice()));
}

void BrowserSource::add_commands(CommandRegistry& registry)
{
    registry.add_at_once(commands::browser_source,
                         [this](const BridgeCall&) -> BridgeAnswer { return state(); });
    registry.add_at_once(commands::choose_browser_source, [this](const BridgeCall& call) -> BridgeAnswer {
        const bool enabled = arg_bool(call.args, "enabled");
        const std::uint16_t port = arg_u16(call.args, "port");
        const bool lan = arg_bool(call.args, "lan");
        // arg_u16 lets 0 through, but the links need a real port, and a stored 0 would be read
        // back as the default choice.
        if (port == 0)
            throw InvalidArgument{"port", "out of range"};
        return choose(enabled, port, lan);
    });
    registry.add_at_once(commands::new_browser_source_link,
                         [this](const BridgeCall&) -> BridgeAnswer { return new_link(); });
}

nlohmann::json BrowserSource::state() const
{
    const bool listening = server_ != nullptr;
    // A network link needs a running server, permission and at least one address; the first
    // address is the one shown.
    const bool lan_link = listening && choice_.lan && !lan_addresses_.empty();
    return {{"enabled", choice_.enabled},
            {"port", choice_.port},
            {"lan", choice_.lan},
            {"listening", listening},
            {"error", error_.empty() ? nlohmann::json(nullptr) : nlohmann::json(error_)},
            {"localUrl", base_url(loopback, choice_.port)},
            {"lanUrl",
             lan_link ? nlohmann::json(base_url(lan_addresses_.front(), choice_.port)) : nlohmann::json()},
            {"token", choice_.lan ? nlohmann::json(choice_.token) : nlohmann::json()}};
}

nlohmann::json BrowserSource::choose(bool enabled, std::uint16_t port, bool lan)
{
    // Changed as a copy: apply() compares it with choice_, and a throw from new_link_token()
    // leaves the current choice as it was.
    BrowserSourceChoice next = choice_;
    next.enabled = enabled;
    next.port = port;
    next.lan = lan;
    // An earlier token is kept, so turning network access off and on again does not change the
    // links.
    if (lan && next.token.empty())
        next.token = new_link_token();
    const bool changed = next != choice_;
    apply(std::move(next)); // tries again when the port could not be used
    if (changed)
        store();
    return state();
}

nlohmann::json BrowserSource::new_link()
{
    BrowserSourceChoice next = choice_;
    next.token = new_link_token();
    apply(std::move(next));
    store();
    return state();
}

void BrowserSource::apply(BrowserSourceChoice choice)
{
    // Compared before choice_ is replaced. Moving from port 8740 to 8741 makes this true; a new
    // token does so only with network access on. The last test retries an enabled server that
    // failed to start, even when the choice is the same.
    const bool restart = choice.enabled != choice_.enabled || choice.port != choice_.port ||
                         choice.lan != choice_.lan || (choice.lan && choice.token != choice_.token) ||
                         (choice.enabled && !server_);
    choice_ = std::move(choice);
    if (!restart)
        return;
    // The old server goes first: its destructor waits for its thread, so its sockets are closed
    // before start() binds the port again.
    server_.reset(); // every connection closes here
    error_.clear();
    lan_addresses_.clear();
    if (!choice_.enabled)
        return;

    HudServerOptions options = limits_;
    options.access.addresses = {std::string(loopback)};
    options.access.port = choice_.port;
    if (choice_.lan) {
        lan_addresses_ = services_.lan_addresses();
        options.access.addresses.insert(options.access.addresses.end(), lan_addresses_.begin(),
                                        lan_addresses_.end());
        options.access.token = choice_.token;
    }
    auto started = HudServer::start(std::move(options), assets_, services_.ask_for_sparkline);
    if (auto* failure = std::get_if<std::string>(&started)) {
        error_ = "Port " + std::to_string(choice_.port) + " cannot be used: " + *failure;
        std::fprintf(stderr, "[browser-source] %s\n", error_.c_str());
        return;
    }
    server_ = std::move(std::get<std::unique_ptr<HudServer>>(started));
    // The server runs all the same, so state() can report listening as true together with an
    // error.
    if (choice_.lan && lan_addresses_.empty())
        error_ = "This computer is on no local network: only this computer can open the HUD.";
    std::fprintf(stderr, "[browser-source] serving the HUD on port %u%s\n",
                 static_cast<unsigned>(choice_.port),
                 choice_.lan && !lan_addresses_.empty() ? ", for this computer and the local network"
                                                        : ", for this computer only");
    // A new server knows none of this yet. An empty text means that nothing has been published so
    // far.
    server_->set_prefs(prefs_);
    server_->set_hud_shown(hud_shown_);
    if (!last_publication_.empty())
        server_->publish(last_publication_);
}

void BrowserSource::store()
{
    try {
        services_.store_choice(to_json(choice_));
    } catch (const std::exception&) {
        // It applies all the same; the next choice stores it again.
        std::fprintf(stderr, "[browser-source] the choice could not be stored\n");
    }
}

void BrowserSource::publication(const std::string& text)
{
    last_publication_ = text;
    if (server_)
        server_->publish(text);
}

void BrowserSource::prefs_saved(const nlohmann::json& content)
{
    prefs_ = as_the_hud_reads(content);
    if (server_)
        server_->set_prefs(prefs_);
}

// The HUD draws in the rider's units, or in the desktop's until they choose: the browser's page,
// which cannot ask the desktop, is sent the units the HUD draws in.
nlohmann::json BrowserSource::as_the_hud_reads(nlohmann::json prefs) const
{
    // Anything but an object becomes an empty one, which can take the units key below.
    if (!prefs.is_object())
        prefs = nlohmann::json::object();
    const auto stored = prefs.find(hud_prefs::units);
    // A missing key, a number or an unlisted string counts as not chosen. The desktop's units then
    // go into this copy, not into what is stored.
    const bool chosen = stored != prefs.end() && stored->is_string() &&
                        std::find(units.begin(), units.end(), stored->get<std::string>()) != units.end();
    if (!chosen && services_.desktop_units)
        prefs[std::string(hud_prefs::units)] = services_.desktop_units();
    return prefs;
}

void BrowserSource::hud_shown(bool shown)
{
    hud_shown_ = shown;
    if (server_)
        server_->set_hud_shown(shown);
}

} // namespace orvane
