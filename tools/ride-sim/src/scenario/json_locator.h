#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace ridesim {

// Finds where a value stands in JSON text, so that errors about a parsed document can name a line.
class JsonLocator {
  public:
    explicit JsonLocator(std::string_view text) : text_(text) {}

    // 1-based line of the value at `pointer`; nullopt when the text holds no such value.
    std::optional<int> lineOf(const nlohmann::json::json_pointer& pointer) const;
    // 1-based line of a byte offset.
    int lineAtOffset(std::size_t offset) const;

  private:
    std::string_view text_;
};

} // namespace ridesim
