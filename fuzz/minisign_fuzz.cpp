// Minisign key and signature files, as the packaged key and the feed's `signature` carry them
// (Base64 of the whole file), on any input: only UpdaterError may come out, and a signature
// never verifies over data it was not made for.
#include "fuzz_check.h"
#include "updater/minisign.h"
#include "updater/updater_error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The key that made the seed signatures (public-key in its corpus); they sign `signed_data`.
constexpr std::string_view seed_key =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDE4MTdGMzEyRDJGMzY4NgpSV1NHTmk4dE1YK0IwUjR0UUpGTXVw"
    "U0JMa2NhNlhOVlJlOFBjRm16TzBSUEpYbXZvOW92YmxENgo=";
constexpr std::string_view signed_data = "orvane release archive\n";
constexpr std::string_view other_data = "orvane release archive!\n";

std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool verifies(const orvane::updater::MinisignPublicKey& key,
              const orvane::updater::MinisignSignature& signature, std::string_view data)
{
    try {
        orvane::updater::verify_minisign(key, signature, bytes(data));
        return true;
    } catch (const orvane::updater::UpdaterError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace orvane::updater;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static const MinisignPublicKey key = parse_minisign_public_key(seed_key);

    try {
        (void)parse_minisign_public_key(text);
    } catch (const UpdaterError&) {
    }
    try {
        auto signature = parse_minisign_signature(text);
        FUZZ_REQUIRE(!verifies(key, signature, other_data));
        (void)verifies(key, signature, signed_data);
    } catch (const UpdaterError&) {
    }
    return 0;
}
