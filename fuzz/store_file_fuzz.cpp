// Store files as found on disk ("auth.json" with the session, "hud-prefs.json"), with any
// content: loading never fails, a save keeps everything that was read (tokens included, in the
// vault or the file), and "auth.json" stays readable by the user alone.
#include "facilities/store.h"
#include "fuzz_check.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An in-memory Secret Service.
class MemoryVault : public orvane::SecretVault {
  public:
    bool available() override { return true; }
    std::optional<std::string> lookup(std::string_view key) override
    {
        auto it = secrets.find(std::string(key));
        return it == secrets.end() ? std::nullopt : std::optional(it->second);
    }
    bool store(std::string_view key, std::string_view secret) override
    {
        secrets[std::string(key)] = std::string(secret);
        return true;
    }
    bool erase(std::string_view key) override { return secrets.erase(std::string(key)) > 0; }

    std::map<std::string, std::string> secrets;
};

fs::path scratch_folder()
{
    std::string pattern = (fs::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/store-fuzz-XXXXXX");
    FUZZ_REQUIRE(::mkdtemp(pattern.data()));
    return pattern;
}

void put(const fs::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

// What the store's users see of a file, as one object; a null token is no token (an absent
// field and a null one mean the same), so a save may drop it.
json seen(orvane::Store& store, const std::string& name)
{
    json content = json::object();
    for (const auto& entry : store.entries(name))
        content[entry[0].get<std::string>()] = entry[1];
    if (name == orvane::SessionSecrets::file_name)
        for (const char* key : orvane::SessionSecrets::token_keys)
            if (content.contains(key) && content[key].is_null())
                content.erase(key);
    return content;
}

// Reads `name`, saves it and reads it again through a fresh store over the same folder and vault.
void round_trip(const fs::path& folder, orvane::SecretVault* vault, const std::string& name)
{
    json before;
    {
        orvane::Store store(folder, vault);
        before = seen(store, name);
        store.save(name);
    }
    orvane::Store again(folder, vault);
    FUZZ_REQUIRE(seen(again, name) == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path folder = scratch_folder();

    for (const std::string name : {"hud-prefs.json", "auth.json"}) {
        for (bool with_vault : {false, true}) {
            put(folder / name, data, size);
            ::chmod((folder / name).c_str(), 0644);
            MemoryVault vault;
            round_trip(folder, with_vault ? &vault : nullptr, name);
            if (name == "auth.json") {
                struct stat st {};
                FUZZ_REQUIRE(::stat((folder / name).c_str(), &st) == 0 && (st.st_mode & 0777) == 0600);
            }
        }
    }
    return 0;
}
