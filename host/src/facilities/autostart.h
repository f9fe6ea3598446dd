#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvane {

// Start at login through an XDG autostart entry, "<app id>.desktop" in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart), which starts `executable` without arguments.
class Autostart {
  public:
    Autostart(std::filesystem::path autostart_folder, std::string_view app_id,
              std::filesystem::path executable);

    // Throws std::system_error when the entry cannot be written or removed.
    void enable() const;
    void disable() const;
    // An entry that the desktop would run: present, and not hidden or switched off.
    bool is_enabled() const;

    const std::filesystem::path& entry_path() const { return entry_; }

    // `path` as one argument of a desktop entry's Exec line.
    static std::string exec_argument(std::string_view path);

  private:
    std::filesystem::path entry_;
    std::filesystem::path executable_;
};

} // namespace orvane
