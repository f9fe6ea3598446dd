/*
 * Reads and writes secrets through libsecret's blocking calls. Each operation builds the same
 * schema from the application's id and picks the item by its "key" attribute, so what store files
 * under a key is what lookup and erase find. No connection or secret is kept between calls.
 */
#include "facilities/secret_service_vault.h"

#include <libsecret/secret.h>

namespace orvane {
namespace {

// The schema has the application's id as its name and the key name as its one attribute.
SecretSchema schema_for(const std::string& app_id)
{
    SecretSchema schema{};
    // The schema borrows this buffer, so the string passed in must outlive it; callers pass the
    // member app_id_.
    schema.name = app_id.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // A null name ends the attribute list.
    schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

} // namespace

SecretServiceVault::SecretServiceVault(std::string app_id) : app_id_(std::move(app_id)) {}

bool SecretServiceVault::available()
{
    g_autoptr(GError) error = nullptr;
    g_autoptr(SecretService) service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service)
        return false;
    g_autoptr(SecretCollection) collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    return collection && !secret_collection_get_locked(collection);
}

std::optional<std::string> SecretServiceVault::lookup(std::string_view key)
{
    SecretSchema schema = schema_for(app_id_);
    std::string k(key);
    g_autoptr(GError) error = nullptr;
    gchar* secret = secret_password_lookup_sync(&schema, nullptr, &error, "key", k.c_str(), nullptr);
    // Null means either no such item or a failed call; callers cannot tell the two apart.
    if (!secret)
        return std::nullopt;
    std::string value(secret);
    // libsecret's own free function also wipes the memory.
    secret_password_free(secret);
    return value;
}

bool SecretServiceVault::store(std::string_view key, std::string_view secret)
{
    SecretSchema schema = schema_for(app_id_);
    std::string k(key);
    std::string label = app_id_ + " " + k;
    std::string value(secret);
    g_autoptr(GError) error = nullptr;
    return secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                      nullptr, &error, "key", k.c_str(), nullptr);
}

bool SecretServiceVault::erase(std::string_view key)
{
    SecretSchema schema = schema_for(app_id_);
    std::string k(key);
    g_autoptr(GError) error = nullptr;
    secret_password_clear_sync(&schema, nullptr, &error, "key", k.c_str(), nullptr);
    // The call's own result is false when nothing matched, so the error is checked instead:
    // erasing an absent key succeeds.
    return error == nullptr;
}

} // namespace orvane
