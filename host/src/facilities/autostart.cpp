/*
 * Turns start at login on and off by writing or deleting one desktop entry, and reads that entry
 * back to report the state. Nothing is cached: the file is the only state, so a change made by
 * another program shows in the next `is_enabled`.
 */
#include "facilities/autostart.h"

#include "facilities/atomic_file.h"

#include <glib.h>

#include <system_error>

namespace orvane {

Autostart::Autostart(std::filesystem::path autostart_folder, std::string_view app_id,
                     std::filesystem::path executable)
    : entry_(std::move(autostart_folder) / (std::string(app_id) + ".desktop")),
      executable_(std::move(executable))
{
}

std::string Autostart::exec_argument(std::string_view path)
{
    // Quoted when it holds a reserved character; inside quotes `"`, `` ` ``, `$` and `\` are escaped.
    if (path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string_view::npos)
        return std::string(path);
    std::string quoted = "\"";
    for (char c : path) {
        // For example, /opt/a$b becomes "/opt/a\$b", with the quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void Autostart::enable() const
{
    g_autoptr(GKeyFile) entry = g_key_file_new();
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_NAME, "Orvane");
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_COMMENT, "Orvane — Desktop Metrics HUD");
    // A literal % in the path is written %% so that it is not read as a field code.
    std::string exec;
    // Done after quoting, over the whole argument: /opt/50%/app has no reserved character, stays
    // unquoted and becomes /opt/50%%/app.
    for (char c : exec_argument(executable_.string()))
        exec += c == '%' ? std::string("%%") : std::string(1, c);
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.c_str());
    g_key_file_set_boolean(entry, group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
    g_key_file_set_boolean(entry, group, "X-GNOME-Autostart-enabled", TRUE);

    gsize length = 0;
    g_autofree gchar* text = g_key_file_to_data(entry, &length, nullptr);
    // The autostart folder may not exist yet, and the temporary file is created inside it.
    std::filesystem::create_directories(entry_.parent_path());
    write_file_atomically(entry_, std::string_view(text, length), 0644);
}

void Autostart::disable() const
{
    std::error_code ec;
    // Removing an entry that does not exist sets no error, so disabling twice is harmless.
    std::filesystem::remove(entry_, ec);
    if (ec)
        throw std::system_error(ec, "cannot remove " + entry_.string());
}

bool Autostart::is_enabled() const
{
    g_autoptr(GKeyFile) entry = g_key_file_new();
    // A missing file and one that cannot be parsed both count as not enabled.
    if (!g_key_file_load_from_file(entry, entry_.c_str(), G_KEY_FILE_NONE, nullptr))
        return false;
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    auto flag = [&](const char* key, bool fallback) {
        g_autoptr(GError) error = nullptr;
        gboolean value = g_key_file_get_boolean(entry, group, key, &error);
        // An absent or malformed key takes the fallback, so an entry with neither key counts as
        // enabled.
        return error ? fallback : static_cast<bool>(value);
    };
    return !flag(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && flag("X-GNOME-Autostart-enabled", true);
}

} // namespace orvane
