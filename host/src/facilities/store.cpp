/*
 * Keeps one JSON object per file in memory and serves reads and changes from it. Names are checked
 * before a file is first read, and changes reach the disk through save. The session file takes a
 * detour both ways: merge adds the vault's tokens after reading, and split takes them out before
 * writing. Reading that file can also rewrite it, when tokens have just moved to the vault.
 */
#include "facilities/store.h"

#include "core/bridge_access.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <system_error>

namespace orvane {
namespace {

bool is_session_file(std::string_view name)
{
    return name == SessionSecrets::file_name;
}

// A store name is one of the store's files, each a plain file name inside the folder.
std::string checked_name(std::string_view name)
{
    if (!store_file_cap(name))
        throw invalid_store_name(name);
    return std::string(name);
}

} // namespace

StoreError invalid_store_name(std::string_view name)
{
    return StoreError("invalid store name \"" + std::string(name) + "\"");
}

Store::Store(std::filesystem::path folder, SecretVault* vault) : folder_(std::move(folder)), secrets_(vault)
{
}

StoreFile Store::file(const std::string& name) const
{
    return StoreFile(folder_ / name, is_session_file(name) ? 0600 : 0644);
}

nlohmann::json Store::read(const std::string& name)
{
    StoreFile f = file(name);
    nlohmann::json content = f.read();
    if (!is_session_file(name))
        return content;
    bool rewrite = false;
    content = secrets_.merge(std::move(content), rewrite);
    if (rewrite) {
        try {
            f.write(secrets_.split(content));
        } catch (const std::system_error&) {
            // The tokens are in the vault; the plaintext copy goes at the next save.
        }
    }
    return content;
}

// Only checked names enter the cache, so a hit needs no further check. If reading throws, nothing
// is cached and the next call tries again. The reference stays valid when other files are loaded,
// because map insertions do not move existing elements.
nlohmann::json& Store::cached(std::string_view name)
{
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        std::string checked = checked_name(name);
        it = cache_.emplace(checked, read(checked)).first;
    }
    return it->second;
}

void Store::load(std::string_view name)
{
    cached(name);
}

nlohmann::json Store::get(std::string_view name, std::string_view key)
{
    const auto& content = cached(name);
    auto it = content.find(key);
    // A missing key and a stored null both give null; has tells them apart.
    return it == content.end() ? nlohmann::json() : *it;
}

void Store::set(std::string_view name, std::string_view key, nlohmann::json value)
{
    auto& content = cached(name);
    const std::string slot(key);
    auto it = content.find(slot);
    // Remembers whether the key existed, not just its value: on a refusal an old null is put back
    // as null, while a new key is erased.
    std::optional<nlohmann::json> previous;
    if (it != content.end())
        previous = std::move(*it);
    content[slot] = std::move(value);
    // The optional can be dereferenced because cached has already thrown for a name without a cap.
    const std::size_t cap = *store_file_cap(name);
    // The cap covers the whole object in compact form. With a cap of 20, {"a":"1234567890"} takes
    // 18 bytes, and adding "b":1 makes 24, so "b" is refused. Invalid UTF-8 is replaced while
    // measuring, since a throw here would skip the rollback below.
    if (content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() <= cap)
        return;
    if (previous)
        content[slot] = std::move(*previous);
    else
        content.erase(slot);
    throw StoreError("\"" + std::string(name) + "\" may hold at most " + std::to_string(cap) +
                     " bytes: the value of \"" + slot + "\" was not stored");
}

bool Store::has(std::string_view name, std::string_view key)
{
    return cached(name).contains(key);
}

bool Store::remove(std::string_view name, std::string_view key)
{
    return cached(name).erase(std::string(key)) > 0;
}

// Keys, values and entries walk the object in the same key order, so their positions match as long
// as nothing changes in between.
nlohmann::json Store::keys(std::string_view name)
{
    auto result = nlohmann::json::array();
    for (const auto& [key, value] : cached(name).items())
        result.push_back(key);
    return result;
}

nlohmann::json Store::values(std::string_view name)
{
    auto result = nlohmann::json::array();
    for (const auto& [key, value] : cached(name).items())
        result.push_back(value);
    return result;
}

nlohmann::json Store::entries(std::string_view name)
{
    auto result = nlohmann::json::array();
    for (const auto& [key, value] : cached(name).items())
        result.push_back(nlohmann::json::array({key, value}));
    return result;
}

std::size_t Store::length(std::string_view name)
{
    return cached(name).size();
}

void Store::clear(std::string_view name)
{
    cached(name) = nlohmann::json::object();
}

void Store::reload(std::string_view name)
{
    std::string checked = checked_name(name);
    // The file is read before the old entry is replaced, so a read that throws leaves the cached
    // content as it was.
    cache_.insert_or_assign(checked, read(checked));
}

void Store::save(std::string_view name)
{
    std::string checked = checked_name(name);
    const auto& content = cached(checked);
    nlohmann::json on_disk = is_session_file(checked) ? secrets_.split(content) : content;
    try {
        std::error_code ec;
        // True only when a folder was created, so an existing folder keeps its permissions. An
        // error here is not reported; the write below decides whether the save fails.
        if (std::filesystem::create_directories(folder_, ec))
            ::chmod(folder_.c_str(), 0700);
        file(checked).write(on_disk);
    } catch (const std::system_error& e) {
        throw StoreError(e.what());
    }
    // Reached only after a successful write. The session file is left out because its cached
    // content includes the tokens.
    if (on_saved_ && !is_session_file(checked))
        on_saved_(checked, content);
}

} // namespace orvane
