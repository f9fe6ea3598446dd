#pragma once

#include "shortcut/global_shortcut.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace orvane {

// The shortcut through the desktop portal's GlobalShortcuts interface (org.freedesktop.portal.
// Desktop on the session bus): one session, one shortcut "toggle-hud" bound with the rider's
// accelerator as its preferred trigger. The desktop may let the rider confirm or change the
// trigger; its answer comes later and reaches `on_outcome`.
class PortalGlobalShortcut final : public GlobalShortcut {
  public:
    // Nothing when the session bus has no portal, or its portal has no GlobalShortcuts.
    static std::unique_ptr<PortalGlobalShortcut> on_session_bus();
    ~PortalGlobalShortcut() override;

    std::string_view mechanism() const override { return "portal"; }
    Outcome bind(const Accelerator& accelerator, Pressed pressed) override;
    void unbind() override;
    void on_outcome(std::function<void(Outcome)> listener) override
    {
        outcome_listener_ = std::move(listener);
    }

    // The trigger in the portal's shortcut notation: "CTRL+ALT+h".
    static std::string trigger_of(const Accelerator& accelerator);

  private:
    explicit PortalGlobalShortcut(GDBusConnection* bus);
    void create_session();
    void bind_shortcuts();
    std::string request(const char* method, GVariant* parameters, const std::string& token,
                        void (*on_response)(PortalGlobalShortcut&, guint32, GVariant*));
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                          GVariant* parameters, gpointer self);
    void report(Outcome outcome);

    GDBusConnection* bus_;
    guint activated_subscription_ = 0;
    guint response_subscription_ = 0;
    void (*pending_response_)(PortalGlobalShortcut&, guint32, GVariant*) = nullptr;
    std::string session_;
    bool creating_ = false;
    std::string trigger_;
    Pressed pressed_;
    std::function<void(Outcome)> outcome_listener_;
    unsigned next_token_ = 0;
};

} // namespace orvane
