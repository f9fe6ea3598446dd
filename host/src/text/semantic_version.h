#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A semantic version (major.minor.patch[-pre.release][+build]), ordered by
// semantic-version precedence: build metadata is ignored, a pre-release sorts before its
// release, numeric identifiers compare as numbers and sort before alphanumeric ones.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;
    std::string build;

    // Strict parse; leading "v" characters are ignored. Nothing on malformed text.
    static std::optional<SemanticVersion> parse(std::string_view text);

    std::string to_string() const;

    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

} // namespace orvane
