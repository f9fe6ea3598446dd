#pragma once

#include "platform/idle_inhibition.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace orvane {

// Keeps the desktop from blanking, locking and suspending through each mechanism desktops
// honour: GtkApplication's inhibit (GNOME's session manager), org.freedesktop.ScreenSaver
// (KDE and others) and the desktop portal where one runs. The D-Bus holds use the
// application's own connection, so they end with the process whatever the way it ends; the
// object releases them itself when dropped or when the application shuts down.
class DesktopIdleInhibition final : public IdleInhibition {
  public:
    DesktopIdleInhibition(GtkApplication* app, const std::string& reason);
    ~DesktopIdleInhibition() override;
    DesktopIdleInhibition(const DesktopIdleInhibition&) = delete;
    DesktopIdleInhibition& operator=(const DesktopIdleInhibition&) = delete;

    struct BusHold; // one asynchronous D-Bus inhibition, answered or not yet

  private:
    void release();
    static void on_shutdown(GApplication*, gpointer self);

    GtkApplication* app_; // outlives every inhibition: the shell's application
    guint session_cookie_ = 0;
    std::shared_ptr<BusHold> screen_saver_, portal_;
    bool released_ = false;
};

} // namespace orvane
