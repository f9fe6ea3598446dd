#pragma once

#include "bridge_contract.h"
#include "platform/shell.h"

#include <functional>
#include <span>
#include <string>

namespace orvane {

// Shows and focuses the settings window, creating it first when it does not exist. Closing
// the window only hides it: its page keeps running. `on_page_crash` is given to the window
// when it is created (see WindowOptions).
void show_settings(Shell& shell, std::function<void()> on_page_crash = {});

// Whether a second launch's argument is a link for the settings page.
bool is_deep_link_argument(std::string_view argument);

// The script that hands `link` to the settings page, the link written as a JSON string literal.
std::string deep_link_script(std::string_view link);

// A later launch of the application: brings settings to the front and hands it every link. One
// with `--arrange` calls `arrange` instead, and brings settings forward only for its links.
void handle_second_launch(Shell& shell, std::span<const std::string> argv,
                          const std::function<void()>& arrange = {});

} // namespace orvane
