/*
 * Stands in for a desktop with an in-memory map of window records and a list of text lines. An
 * operation looks its window up by label, updates the record where there is state to keep, and
 * appends a line to the log, so a test can check both the final state and the order of calls. An
 * unknown label changes nothing and logs nothing. Posted tasks wait in a queue until the test
 * calls run_posted, since no event loop runs here. Only that queue has a lock; the records and the
 * log belong to one thread.
 */
#include "platform/fake/fake_shell.h"

#include <sstream>

namespace orvane {
namespace {

// Default stream formatting keeps six significant digits and drops trailing zeros: 1440.0 becomes
// "1440", 0.5 stays "0.5", and 1234567 becomes "1.23457e+06".
std::string number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

std::unique_ptr<IdleInhibition> FakeShell::inhibit_idle(std::string_view reason)
{
    // The hold writes to the shell's own log through a reference, so it must be destroyed before
    // the shell is.
    struct LoggedHold final : IdleInhibition {
        std::vector<std::string>& log;
        explicit LoggedHold(std::vector<std::string>& log) : log(log) {}
        ~LoggedHold() override { log.push_back("release-idle"); }
    };
    log.push_back("inhibit-idle " + std::string(reason));
    return std::make_unique<LoggedHold>(log);
}

FakeShell::Window* FakeShell::find(std::string_view label)
{
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : &it->second;
}

const FakeShell::Window* FakeShell::window(std::string_view label) const
{
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : &it->second;
}

bool FakeShell::create_window(const WindowOptions& options)
{
    // A refused creation leaves no record and no log line; with a duplicate label the first window
    // stays as it was.
    if (fail_creation || windows_.contains(options.label))
        return false;
    // A window created visible also starts focused, whereas a later show() leaves the focus flag
    // alone.
    Window w{.options = options, .visible = options.visible, .focused = options.visible};
    w.width = options.width;
    w.height = options.height;
    windows_.emplace(options.label, std::move(w));
    log.push_back("create " + options.label);
    return true;
}

bool FakeShell::has_window(std::string_view label) const
{
    return windows_.contains(label);
}

void FakeShell::show(std::string_view label)
{
    if (auto* w = find(label)) {
        w->visible = true;
        log.push_back("show " + std::string(label));
    }
}

void FakeShell::hide(std::string_view label)
{
    if (auto* w = find(label)) {
        w->visible = false;
        // Hiding takes the focus away, and showing the window again does not bring it back.
        w->focused = false;
        log.push_back("hide " + std::string(label));
    }
}

void FakeShell::focus(std::string_view label)
{
    if (auto* w = find(label)) {
        w->focused = true;
        log.push_back("focus " + std::string(label));
    }
}

void FakeShell::set_size(std::string_view label, double width, double height)
{
    if (auto* w = find(label)) {
        w->width = width;
        w->height = height;
        log.push_back("size " + std::string(label) + " " + number(width) + "x" + number(height));
    }
}

void FakeShell::set_position(std::string_view label, double x, double y)
{
    if (auto* w = find(label)) {
        w->x = x;
        w->y = y;
        log.push_back("position " + std::string(label) + " " + number(x) + "," + number(y));
    }
}

void FakeShell::set_display(std::string_view label, std::string_view display)
{
    if (auto* w = find(label)) {
        w->display = display;
        log.push_back("display " + std::string(label) + " " + std::string(display));
    }
}

void FakeShell::set_ignore_mouse(std::string_view label, bool ignore)
{
    if (auto* w = find(label)) {
        w->ignores_mouse = ignore;
        // Both values drop the region, so accepting the mouse again means the whole window, not
        // the boxes set earlier.
        w->input_region.clear();
        log.push_back(std::string(ignore ? "ignore-mouse " : "accept-mouse ") + std::string(label));
    }
}

void FakeShell::set_input_region(std::string_view label, std::span<const Rect> boxes)
{
    auto* w = find(label);
    if (!w)
        return;
    // With no boxes the pointer reaches nothing, which is recorded as ignoring the mouse.
    w->ignores_mouse = boxes.empty();
    w->input_region.assign(boxes.begin(), boxes.end());
    std::string line = "input " + std::string(label);
    for (const auto& b : boxes)
        line += " " + number(b.x) + "," + number(b.y) + " " + number(b.width) + "x" + number(b.height);
    log.push_back(line);
}

void FakeShell::set_keyboard_interactive(std::string_view label, bool on)
{
    if (auto* w = find(label)) {
        w->keyboard = on;
        log.push_back("keyboard " + std::string(label) + (on ? " on" : " off"));
    }
}

void FakeShell::set_drawn_area(std::string_view label, std::span<const Rect> boxes)
{
    if (auto* w = find(label)) {
        log.push_back("drawn " + std::string(label) + " " + std::to_string(boxes.size()) + " boxes");
        w->drawn.assign(boxes.begin(), boxes.end());
    }
}

void FakeShell::float_above_others(std::string_view label)
{
    if (auto* w = find(label)) {
        w->floating = true;
        log.push_back("float " + std::string(label));
    }
}

void FakeShell::run_script(std::string_view label, std::string_view script)
{
    if (find(label))
        log.push_back("script " + std::string(label) + " " + std::string(script));
}

void FakeShell::emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload)
{
    if (find(label))
        log.push_back("emit " + std::string(label) + " " + std::string(event) + " " + payload.dump());
}

void FakeShell::emit_text_to(std::string_view label, std::string_view event, std::string_view json_text)
{
    if (find(label))
        log.push_back("emit text " + std::string(label) + " " + std::string(event) + " " +
                      std::string(json_text));
}

void FakeShell::post(std::function<void()> task)
{
    // Tasks may be posted from another thread while run_posted is taking one.
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(task));
}

std::size_t FakeShell::run_posted()
{
    std::size_t ran = 0;
    for (;;) {
        // The lock covers only taking a task, not running it, so a task can call post() without
        // deadlock. What it posts runs in the same call: if A posts B, the result is 2. A task
        // that throws has already left the queue, and those behind it stay queued.
        std::function<void()> task;
        {
            std::lock_guard lock(posted_mutex_);
            if (posted_.empty())
                return ran;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        ++ran;
    }
}

void FakeShell::request_close(std::string_view label)
{
    auto* w = find(label);
    if (!w)
        return;
    // A handler decides what closing means, so the record stays unless there is none.
    if (w->options.on_close_request) {
        auto handler = w->options.on_close_request; // the handler may touch this window
        handler();
    } else {
        windows_.erase(windows_.find(label));
    }
}

} // namespace orvane
