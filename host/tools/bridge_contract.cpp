// Build tool: writes the C++ header of the names shared by the host and the pages.
//
//   bridge_contract <contracts/bridge.json> <output.h>
//
// Window labels, events and commands become `constexpr std::string_view` constants in the
// namespaces `orvane::windows`, `orvane::events` and `orvane::commands`, named by their key in
// snake_case (`wsState` → `events::ws_state`), the live feed's events in `orvane::feed_events`;
// the HUD's panels become the arrays `orvane::panels::ride` and `orvane::panels::route`, the HUD
// sizes `orvane::hud_sizes`, the HUD's groups `orvane::hud_groups`, the rider's units
// `orvane::units`, and the HUD's stored choices
// `orvane::hud_prefs` (the file and its keys, each of whose writers must be a window or the host,
// and `browser_page`: those the HUD in a browser is sent).
// What each page may do (`access`) becomes the tables of `orvane::access`: the (window, command)
// pairs a page may call, the (from, to, event) routes a page may send through the host and the
// store's files with the windows that may use each and its size cap. Every name there is checked
// against the sections above, and every command must say who may call it.
// The header is rewritten only when its text changes.
#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;

// "wsState" → "ws_state"; anything but ASCII letters and digits is refused, so every key makes
// a valid identifier.
std::string snake_case(const std::string& key)
{
    if (key.empty() || !std::isalpha(static_cast<unsigned char>(key.front())))
        throw std::runtime_error("`" + key + "` cannot name a constant");
    std::string id;
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
            throw std::runtime_error("`" + key + "` cannot name a constant");
        if (std::isupper(u)) {
            id += '_';
            id += static_cast<char>(std::tolower(u));
        } else {
            id += c;
        }
    }
    return id;
}

// A C++ string literal; JSON escapes are valid C++ escapes for the characters they cover.
std::string literal(const std::string& text)
{
    return Json(text).dump();
}

void write_names(std::ostream& out, const Json& contract, const char* section, const char* comment,
                 const char* space = nullptr)
{
    const std::string name_space = space ? space : section;
    const Json& names = contract.at(section);
    if (!names.is_object() || names.empty())
        throw std::runtime_error(std::string("`") + section + "` must be an object of names");
    std::set<std::string> values;
    out << "\n// " << comment << "\nnamespace " << name_space << " {\n";
    for (const auto& [key, value] : names.items()) {
        if (!values.insert(value.get<std::string>()).second)
            throw std::runtime_error(std::string(section) + ": `" + value.get<std::string>() + "` twice");
        out << "inline constexpr std::string_view " << snake_case(key) << " = " << literal(value) << ";\n";
    }
    out << "} // namespace " << name_space << "\n";
}

void write_panels(std::ostream& out, const Json& panels)
{
    std::set<std::string> keys;
    out << "\n// The HUD's panels by group: the tray's check items and their flags in the stored visibility "
           "map.\n"
           "struct PanelKey {\n    std::string_view key;\n    std::string_view label;\n};\n\nnamespace "
           "panels {\n";
    for (const char* group : {"ride", "route"}) {
        const Json& list = panels.at(group);
        out << "inline constexpr std::array<PanelKey, " << list.size() << "> " << group << "{{\n";
        for (const Json& panel : list) {
            const auto key = panel.at("key").get<std::string>();
            if (!keys.insert(key).second)
                throw std::runtime_error("panel `" + key + "` twice");
            out << "    {" << literal(key) << ", " << literal(panel.at("label").get<std::string>()) << "},\n";
        }
        out << "}};\n";
    }
    out << "} // namespace panels\n";
}

// A JSON array of distinct strings as a `std::array<std::string_view, N>` named `name`.
void write_string_array(std::ostream& out, const std::string& name, const Json& list,
                        const std::string& where)
{
    if (!list.is_array() || list.empty())
        throw std::runtime_error(where + " must be a list of names");
    std::set<std::string> seen;
    out << "inline constexpr std::array<std::string_view, " << list.size() << "> " << name << "{";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto value = list[i].get<std::string>();
        if (!seen.insert(value).second)
            throw std::runtime_error(where + ": `" + value + "` twice");
        out << (i ? ", " : "") << literal(value);
    }
    out << "};\n";
}

// The value of `key` in the contract's section `section`; a key that is not there stops the build.
std::string name_of(const Json& contract, const char* section, const std::string& key)
{
    const Json& names = contract.at(section);
    auto it = names.find(key);
    if (it == names.end())
        throw std::runtime_error(std::string("access: `") + key + "` is not in `" + section + "`");
    return it->get<std::string>();
}

std::vector<std::string> window_names(const Json& contract, const Json& keys, const std::string& where)
{
    if (!keys.is_array())
        throw std::runtime_error("access: " + where + " must list window keys");
    std::vector<std::string> names;
    for (const Json& key : keys)
        names.push_back(name_of(contract, "windows", key.get<std::string>()));
    return names;
}

void write_access(std::ostream& out, const Json& contract)
{
    const Json& access = contract.at("access");

    // Every command says who may call it, even when nobody may.
    const Json& commands = access.at("commands");
    for (const auto& [key, value] : contract.at("commands").items())
        if (!commands.contains(key))
            throw std::runtime_error("access: command `" + key + "` does not say which windows may call it");
    std::vector<std::pair<std::string, std::string>> calls;
    for (const auto& [key, windows] : commands.items()) {
        const std::string command = name_of(contract, "commands", key);
        for (const auto& window : window_names(contract, windows, "command `" + key + "`"))
            calls.emplace_back(window, command);
    }

    std::vector<std::array<std::string, 3>> routes;
    for (const Json& route : access.at("pageEvents")) {
        const std::string from = name_of(contract, "windows", route.at("from").get<std::string>());
        const std::string to = name_of(contract, "windows", route.at("to").get<std::string>());
        for (const Json& event : route.at("events"))
            routes.push_back({from, to, name_of(contract, "events", event.get<std::string>())});
    }

    std::vector<std::pair<std::string, std::string>> file_windows;
    std::vector<std::pair<std::string, std::uint64_t>> files;
    for (const auto& [file, rule] : access.at("storeFiles").items()) {
        const auto max_bytes = rule.at("maxBytes").get<std::uint64_t>();
        if (max_bytes == 0)
            throw std::runtime_error("access: store file `" + file + "` needs a size cap");
        files.emplace_back(file, max_bytes);
        for (const auto& window : window_names(contract, rule.at("windows"), "store file `" + file + "`"))
            file_windows.emplace_back(window, file);
    }

    out << "\n// What each page may do: the commands it may call, the events it may send to which window\n"
           "// through plugin:event|emit_to, and the store's files (the only ones the store keeps).\n"
           "struct WindowCommand {\n    std::string_view window;\n    std::string_view command;\n};\n"
           "struct PageEventRoute {\n    std::string_view from;\n    std::string_view to;\n    "
           "std::string_view "
           "event;\n};\n"
           "struct StoreFileCap {\n    std::string_view name;\n    std::size_t max_bytes;\n};\n"
           "struct WindowStoreFile {\n    std::string_view window;\n    std::string_view name;\n};\n\n"
           "namespace access {\n";
    out << "inline constexpr std::array<WindowCommand, " << calls.size() << "> commands{{\n";
    for (const auto& [window, command] : calls)
        out << "    {" << literal(window) << ", " << literal(command) << "},\n";
    out << "}};\ninline constexpr std::array<PageEventRoute, " << routes.size() << "> page_events{{\n";
    for (const auto& [from, to, event] : routes)
        out << "    {" << literal(from) << ", " << literal(to) << ", " << literal(event) << "},\n";
    out << "}};\ninline constexpr std::array<StoreFileCap, " << files.size() << "> store_files{{\n";
    for (const auto& [file, max_bytes] : files)
        out << "    {" << literal(file) << ", " << max_bytes << "},\n";
    out << "}};\ninline constexpr std::array<WindowStoreFile, " << file_windows.size()
        << "> store_file_windows{{\n";
    for (const auto& [window, file] : file_windows)
        out << "    {" << literal(window) << ", " << literal(file) << "},\n";
    out << "}};\n} // namespace access\n";
}

void write_hud_prefs(std::ostream& out, const Json& contract)
{
    const Json& prefs = contract.at("hudPrefs");
    out << "\n// The HUD's stored choices: their file and its keys.\nnamespace hud_prefs {\n"
        << "inline constexpr std::string_view file = " << literal(prefs.at("file").get<std::string>())
        << ";\n";
    for (const auto& [key, rule] : prefs.at("keys").items()) {
        const auto writer = rule.at("writer").get<std::string>();
        if (writer != "host" && !contract.at("windows").contains(writer))
            throw std::runtime_error("hudPrefs: `" + key + "` is written by `" + writer +
                                     "`, no window or the host");
        out << "inline constexpr std::string_view " << snake_case(key) << " = " << literal(key) << ";\n";
    }
    for (const Json& key : prefs.at("browserPage"))
        if (!prefs.at("keys").contains(key.get<std::string>()))
            throw std::runtime_error("hudPrefs.browserPage: `" + key.get<std::string>() + "` is not a key");
    out << "// The keys the HUD in a browser is sent.\n";
    write_string_array(out, "browser_page", prefs.at("browserPage"), "hudPrefs.browserPage");
    out << "} // namespace hud_prefs\n";
}

std::string header(const Json& contract)
{
    std::ostringstream out;
    out << "// Written by host/tools/bridge_contract from contracts/bridge.json: edit that file instead.\n"
           "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <string_view>\n\nnamespace orvane "
           "{\n";
    write_names(out, contract, "windows", "Window labels.");
    write_names(out, contract, "events",
                "Events sent to a window, by the host or by a page through the host.");
    write_names(out, contract, "commands", "Commands a page calls.");
    write_names(out, contract, "feedEvents", "Events of the HUD server's live feed to the HUD in a browser.",
                "feed_events");
    write_panels(out, contract.at("panels"));
    const Json& sizes = contract.at("hudSizes");
    out << "\n// The HUD's sizes in per cent; the first is the default.\ninline constexpr std::array<int, "
        << sizes.size() << "> hud_sizes{";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        out << (i ? ", " : "") << sizes[i].get<int>();
    out << "};\n";
    out << "\n// The HUD's groups, each drawn and placed as one.\n";
    write_string_array(out, "hud_groups", contract.at("hudGroups").at("names"), "hudGroups.names");
    out << "\n// The rider's units, the first the default.\n";
    write_string_array(out, "units", contract.at("units"), "units");
    write_hud_prefs(out, contract);
    write_access(out, contract);
    out << "\n} // namespace orvane\n";
    return out.str();
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bridge_contract <bridge.json> <output.h>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::string text = header(Json::parse(in));
        if (read_text(argv[2]) == text)
            return 0;
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "bridge_contract: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
