/*
 * Keeps secrets in the desktop keyring without making the main thread wait for it. A worker thread
 * with its own GLib context owns the Keyring, finds and unlocks the collection, reads the wanted
 * keys once and posts them to the main side. From then on lookups use that in-memory copy, while
 * stores and erasures change the copy first and then queue the same change for the worker. Until
 * the copy arrives, lookups find nothing and writes are refused; `when_readable` holds tasks back
 * for that moment.
 */
#include "facilities/keyring_vault.h"

#include <libsecret/secret.h>

#include <iostream>
#include <utility>

namespace orvane {
namespace {

// Whether the session bus has a Secret Service running or one it can start.
bool secret_service_on_bus()
{
    constexpr const char* name = "org.freedesktop.secrets";
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    auto ask = [&](const char* method, GVariant* parameters) -> GVariant* {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", method, parameters, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    };
    g_autoptr(GVariant) owned = ask("NameHasOwner", g_variant_new("(s)", name));
    gboolean has_owner = FALSE;
    if (owned)
        g_variant_get(owned, "(b)", &has_owner);
    if (has_owner)
        return true;
    g_autoptr(GVariant) activatable = ask("ListActivatableNames", nullptr);
    if (!activatable)
        return false;
    // The format yields a new array of borrowed strings: only the array is freed, and the strings
    // stay valid as long as `activatable`.
    g_autofree const gchar** names = nullptr;
    g_variant_get(activatable, "(^a&s)", &names);
    return names && g_strv_contains(names, name);
}

} // namespace

// The worker's side: the keyring itself, through libsecret, on the worker's main context.
class KeyringVault::Keyring {
  public:
    Keyring(std::string app_id, std::vector<std::string> keys, std::function<void(Readable)> publish)
        : vault_(std::move(app_id)), keys_(std::move(keys)), publish_(std::move(publish))
    {
    }
    ~Keyring()
    {
        // The signal handler and the retry source hold a raw pointer to this object, so both are
        // detached before its members go. Cancelling makes a pending unlock return without using
        // that pointer.
        if (collection_)
            g_signal_handlers_disconnect_by_data(collection_, this);
        if (retry_) {
            g_source_destroy(retry_);
            g_source_unref(retry_);
        }
        g_cancellable_cancel(cancellable_);
        g_clear_object(&collection_);
        g_clear_object(&service_);
        g_object_unref(cancellable_);
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    // Finds the service and its default collection; asks a locked one to unlock. A service the
    // bus knows that does not answer yet (it may be starting with the session) is asked again.
    void start()
    {
        g_autoptr(GError) error = nullptr;
        // A service found by an earlier attempt is kept, so a retry repeats only the collection
        // lookup.
        if (!service_)
            service_ = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (service_)
            collection_ = secret_collection_for_alias_sync(service_, SECRET_COLLECTION_DEFAULT,
                                                           SECRET_COLLECTION_NONE, nullptr, &error);
        if (error) {
            // The 30th failure ends the attempts, after at most 29 pauses of a second. The bus is
            // asked only while attempts remain, and a service it does not know ends them at once.
            if (++attempts_ < max_attempts && secret_service_on_bus())
                return start_again_in_a_second();
            std::cerr << "[store] the Secret Service does not answer: " << error->message << "\n";
            // With a service there, the tokens are kept for this run rather than written to a file.
            return publish_(Readable{.service_runs = service_ != nullptr, .secrets = {}});
        }
        if (!collection_)
            return publish_(Readable{}); // no keyring to keep secrets in, as before one is set up
        if (!secret_collection_get_locked(collection_))
            return read_once();
        // Connected before the unlock request, so an unlock made by another program is noticed
        // too, even after the user dismisses this one.
        g_signal_connect(collection_, "notify::locked", G_CALLBACK(on_locked_changed), this);
        GList objects{collection_, nullptr, nullptr};
        secret_service_unlock(service_, &objects, cancellable_, on_unlock_answered, this);
    }

    void store(const std::string& key, const std::string& secret)
    {
        if (!vault_.store(key, secret))
            std::cerr << "[store] the Secret Service refused " << key << "; it is kept for this run only\n";
    }
    void erase(const std::string& key)
    {
        if (!vault_.erase(key))
            std::cerr << "[store] the Secret Service did not remove " << key << "\n";
    }

  private:
    static constexpr int max_attempts = 30;

    void start_again_in_a_second()
    {
        retry_ = g_timeout_source_new_seconds(1);
        g_source_set_callback(
            retry_,
            [](gpointer self) {
                auto* keyring = static_cast<Keyring*>(self);
                // Cleared before `start`, which may set a new retry source in the same field. The
                // context still holds this source while it is being dispatched.
                g_clear_pointer(&keyring->retry_, g_source_unref);
                keyring->start();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        // Attached to the worker's own context, which must already be the thread default when
        // `start` runs.
        g_source_attach(retry_, g_main_context_get_thread_default());
    }

    void read_once()
    {
        // The locked signal and the unlock answer can both arrive for one unlock; the flag lets
        // only the first read and publish.
        if (read_)
            return;
        read_ = true;
        Readable readable{.service_runs = true, .secrets = {}};
        // Keys without a stored secret are left out of the map, so a later lookup finds nothing
        // for them.
        for (const auto& key : keys_)
            if (auto secret = vault_.lookup(key))
                readable.secrets.emplace(key, std::move(*secret));
        publish_(std::move(readable));
    }

    static void on_locked_changed(GObject* collection, GParamSpec*, gpointer self)
    {
        if (!secret_collection_get_locked(SECRET_COLLECTION(collection)))
            static_cast<Keyring*>(self)->read_once();
    }

    static void on_unlock_answered(GObject* service, GAsyncResult* result, gpointer self)
    {
        g_autoptr(GError) error = nullptr;
        secret_service_unlock_finish(SECRET_SERVICE(service), result, nullptr, &error);
        // Tested before `self` is used, because after a cancellation it may point to a destroyed
        // object.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return; // the keyring is gone
        auto* keyring = static_cast<Keyring*>(self);
        if (!secret_collection_get_locked(keyring->collection_))
            keyring->read_once();
        else
            std::cerr << "[store] the keyring stays locked; the session is read once it is unlocked\n";
    }

    SecretServiceVault vault_;
    std::vector<std::string> keys_;
    std::function<void(Readable)> publish_;
    GCancellable* cancellable_ = g_cancellable_new();
    SecretService* service_ = nullptr;
    SecretCollection* collection_ = nullptr;
    GSource* retry_ = nullptr;
    int attempts_ = 0;
    bool read_ = false;
};

KeyringVault::KeyringVault(std::string app_id, std::vector<std::string> keys, PostToMain post)
    : post_(std::move(post)), self_(std::make_shared<KeyringVault*>(this)), context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE))
{
    // The posted task may run after this vault is destroyed. It holds only a weak pointer, which
    // the destructor expires, so a late result is dropped.
    std::weak_ptr<KeyringVault*> self = self_;
    keyring_ =
        std::make_unique<Keyring>(std::move(app_id), std::move(keys), [post = post_, self](Readable r) {
            post([self, r = std::move(r)]() mutable {
                if (auto vault = self.lock())
                    (*vault)->became_readable(std::move(r));
            });
        });
    worker_ = std::thread([this] {
        // Comes before `start` so that its timers and asynchronous answers are delivered to the
        // loop run below.
        g_main_context_push_thread_default(context_);
        keyring_->start();
        g_main_loop_run(loop_);
        // Destroyed on the worker, the thread that runs its callbacks, and while its context is
        // still the default.
        keyring_.reset();
        g_main_context_pop_thread_default(context_);
    });
}

KeyringVault::~KeyringVault()
{
    // Expired first, so results published during the shutdown no longer reach this object.
    self_.reset();
    // Queued behind the writes still waiting, so that they reach the keyring first.
    g_main_context_invoke(
        context_,
        [](gpointer loop) { return g_main_loop_quit(static_cast<GMainLoop*>(loop)), G_SOURCE_REMOVE; },
        loop_);
    // The loop and context are released only after the join, since the worker uses both until it
    // ends. A start still in progress delays this, as the queued quit runs only inside the loop.
    worker_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

// Runs the task at once when the secrets are there, otherwise keeps it until they arrive. If the
// vault is destroyed first, the task never runs.
void KeyringVault::when_readable(std::function<void()> task)
{
    if (readable_)
        task();
    else
        waiting_.push_back(std::move(task));
}

void KeyringVault::became_readable(Readable readable)
{
    // Set before the tasks run, so they can look up and store secrets, and a nested
    // `when_readable` runs at once instead of growing the list.
    readable_ = std::move(readable);
    auto waiting = std::exchange(waiting_, {});
    for (auto& task : waiting)
        task();
}

bool KeyringVault::available()
{
    return readable_ && readable_->service_runs;
}

std::optional<std::string> KeyringVault::lookup(std::string_view key)
{
    if (!readable_)
        return std::nullopt;
    auto it = readable_->secrets.find(key);
    return it == readable_->secrets.end() ? std::nullopt : std::optional(it->second);
}

// True means the secret was accepted into the copy and queued, not that the keyring has it. A
// refusal by the keyring is only logged, and lookups still return the new value during this run.
bool KeyringVault::store(std::string_view key, std::string_view secret)
{
    if (!available())
        return false;
    readable_->secrets.insert_or_assign(std::string(key), std::string(secret));
    on_keyring([key = std::string(key), secret = std::string(secret)](Keyring& k) { k.store(key, secret); });
    return true;
}

// Also returns true for a key that was not present; false means only that the vault is not
// available.
bool KeyringVault::erase(std::string_view key)
{
    if (!available())
        return false;
    readable_->secrets.erase(std::string(key));
    on_keyring([key = std::string(key)](Keyring& k) { k.erase(key); });
    return true;
}

// Queues a task for the worker at the same priority as the destructor's quit, so tasks run in the
// order they were queued. The raw Keyring pointer stays valid because the worker destroys its
// object only after that quit. GLib deletes the heap-allocated pair after the call.
void KeyringVault::on_keyring(std::function<void(Keyring&)> task)
{
    using Task = std::pair<Keyring*, std::function<void(Keyring&)>>;
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) {
            auto* t = static_cast<Task*>(data);
            t->second(*t->first);
            return G_SOURCE_REMOVE;
        },
        new Task(keyring_.get(), std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

} // namespace orvane
