/*
 * Answers WebKit's requests for the application's scheme from a table of embedded assets.
 * register_ui_scheme hands WebKit the table's address together with serve, which resolves each
 * path, wraps the bytes in a memory stream and attaches the content security policy to the
 * successful response. A path the table does not know ends in a not-found error.
 */
#include "platform/gtk/ui_scheme.h"

#include "config/asset_table.h"
#include "config/content_security_policy.h"
#include "config/ui_source.h"
#include "platform/gtk/gobject_ptr.h"

#include <string>

namespace orvane {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer table_data)
{
    const auto& table = *static_cast<const AssetTable*>(table_data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A missing or empty path is looked up as the root.
    auto asset = table.resolve(path && *path ? path : "/");
    if (!asset) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path ? path : "");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto size = static_cast<gint64>(asset->bytes.size());
    // g_bytes_new copies the data, so the response does not depend on how long the asset lives.
    GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference to the bytes.
    g_bytes_unref(bytes);
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy",
                                std::string(content_security_policy).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes ownership
    webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void register_ui_scheme(WebKitWebContext* context)
{
    // Static because serve gets a bare pointer to it for as long as a context lives; it is built
    // on the first call and shared by later ones.
    static const AssetTable table = AssetTable::embedded();
    const std::string scheme(app_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<AssetTable*>(&table),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace orvane
