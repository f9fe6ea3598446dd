#pragma once

#include "platform/shell.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

// An in-memory shell for tests: windows are records, and every operation is logged as one line
// ("show hud", "size hud 1440x875", "script settings <text>", "emit hud ride-data {...}").
class FakeShell : public Shell {
  public:
    struct Window {
        WindowOptions options;
        bool visible = false;
        bool focused = false;
        bool ignores_mouse = false;
        std::vector<Rect> input_region{}; // where the pointer reaches it, when it does not ignore it
        bool keyboard = false;
        bool floating = false;
        double width = 0, height = 0, x = 0, y = 0;
        std::string display{};
        std::vector<Rect> drawn{};
    };

    bool create_window(const WindowOptions& options) override;
    bool has_window(std::string_view label) const override;
    void show(std::string_view label) override;
    void hide(std::string_view label) override;
    void focus(std::string_view label) override;
    void set_size(std::string_view label, double width, double height) override;
    void set_position(std::string_view label, double x, double y) override;
    void set_display(std::string_view label, std::string_view display) override; // logs "display hud NAME"
    void set_ignore_mouse(std::string_view label, bool ignore) override;
    // Logs "input hud 10,20 30x40 ..." ("input hud" for none).
    void set_input_region(std::string_view label, std::span<const Rect> boxes) override;
    void set_keyboard_interactive(std::string_view label, bool on) override; // "keyboard hud on|off"
    void set_drawn_area(std::string_view label, std::span<const Rect> boxes) override; // "drawn hud N boxes"
    void float_above_others(std::string_view label) override;
    void run_script(std::string_view label, std::string_view script) override;
    void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload) override;
    void emit_text_to(std::string_view label, std::string_view event, std::string_view json_text) override;
    // Logs "inhibit-idle <reason>", and "release-idle" when the hold is dropped.
    std::unique_ptr<IdleInhibition> inhibit_idle(std::string_view reason) override;
    std::optional<Display> primary_display() const override { return primary; }
    std::vector<Display> displays() const override { return all_displays; }
    void on_displays_changed(std::function<void()> listener) override
    {
        displays_listener = std::move(listener);
    }
    void add_action(std::string_view name, std::function<void()> activate) override
    {
        actions[std::string(name)] = std::move(activate);
    }
    void post(std::function<void()> task) override;

    // Test controls.
    const Window* window(std::string_view label) const;
    void request_close(std::string_view label); // as the title bar's close button would
    std::size_t run_posted();                   // runs the queued tasks; returns how many ran

    std::optional<Display> primary;
    std::vector<Display> all_displays;
    std::function<void()> displays_listener;                           // call it after changing the displays
    std::map<std::string, std::function<void()>, std::less<>> actions; // by name, as added
    bool fail_creation = false;
    std::vector<std::string> log;

  private:
    Window* find(std::string_view label);

    std::map<std::string, Window, std::less<>> windows_;
    std::mutex posted_mutex_;
    std::deque<std::function<void()>> posted_;
};

} // namespace orvane
