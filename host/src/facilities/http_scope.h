#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Which URLs the page's HTTP client may reach: only the origin (scheme, host, port) of the
// service's API base URL, over HTTPS, or plain HTTP when that host is a loopback address.
class HttpScope {
  public:
    explicit HttpScope(std::string_view api_base_url);

    // Why `url` may not be requested, or nothing when it may.
    std::optional<std::string> refusal(std::string_view url) const;

  private:
    struct Origin {
        std::string scheme, host, port;
        bool operator==(const Origin&) const = default;
    };
    static std::optional<Origin> origin_of(std::string_view url);
    static bool is_loopback(std::string_view host);

    std::optional<Origin> allowed_;
    std::string base_;
};

} // namespace orvane
