#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The custom URI scheme under which the embedded UI is served.
inline constexpr std::string_view app_scheme = "orvane-app";

// Where the web views load the UI from, and the one origin allowed to use the bridge.
class UiSource {
  public:
    UiSource() : UiSource(embedded()) {}

    // Release builds: the embedded asset table at orvane-app://app.
    static UiSource embedded();
    // Development builds: the UI's development server on the loopback interface.
    static UiSource dev_server();

    // The address of an application page such as "/hud".
    std::string page_url(std::string_view path) const;

    // Whether `uri` belongs to the application's own origin (scheme, host and port).
    bool is_own(std::string_view uri) const;

    const std::string& origin() const { return origin_; }

  private:
    explicit UiSource(std::string origin) : origin_(std::move(origin)) {}
    std::string origin_;
};

} // namespace orvane
