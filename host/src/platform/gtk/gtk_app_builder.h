#pragma once

#include "platform/app_builder.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_shell.h"

#include <gtk/gtk.h>

namespace orvane {

// The application on GtkApplication: uniqueness on the D-Bus session bus (a second launch
// forwards its command line to the primary and exits 0), the embedded UI's URI scheme, the
// default window icon and the GLib main loop.
class GtkAppBuilder : public AppBuilder {
  public:
    Shell& shell() override { return shell_; }
    void single_instance(SecondLaunchHandler handler) override { second_launch_ = std::move(handler); }
    void first_instance(std::function<int()> step) override { first_instance_ = std::move(step); }
    void bridge(BridgeHandler handler) override { bridge_ = std::move(handler); }
    void setup(std::function<void()> hook) override { setup_ = std::move(hook); }
    void stay_in_background() override;
    int run(const AppConfig& config, int argc, char** argv) override;

  private:
    static void on_startup(GApplication* app, gpointer self);
    static int on_command_line(GApplication* app, GApplicationCommandLine* command_line, gpointer self);

    GtkShell shell_;
    SecondLaunchHandler second_launch_;
    std::function<int()> first_instance_;
    BridgeHandler bridge_;
    std::function<void()> setup_;
    const AppConfig* config_ = nullptr;
    GObjectPtr<GtkApplication> app_;
    bool held_ = false;
    int exit_status_ = 0;
};

} // namespace orvane
