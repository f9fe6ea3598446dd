#pragma once

#include "facilities/secret_service_vault.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace orvane {

// The desktop's Secret Service as the store sees it: the session's tokens held in memory, read
// from the keyring on a thread of its own and written back there in the background, so that no
// Secret Service call ever waits on the main loop. A locked collection is asked to unlock (the
// desktop shows its own prompt); the tokens are read as soon as it is unlocked, whenever that is.
// Every member but the destructor is for the main thread.
class KeyringVault : public SecretVault {
  public:
    using PostToMain = std::function<void(std::function<void()>)>;

    // `keys` are the secrets to read; `post` runs a task on the main thread (from any thread).
    KeyringVault(std::string app_id, std::vector<std::string> keys, PostToMain post);
    ~KeyringVault() override;
    KeyringVault(const KeyringVault&) = delete;
    KeyringVault& operator=(const KeyringVault&) = delete;

    // Runs `task` once the vault is readable: no Secret Service runs, or its collection is
    // unlocked and the secrets are read. At once when that is already so; in order otherwise.
    void when_readable(std::function<void()> task);

    // Whether a Secret Service holds the secrets; asked once readable.
    bool available() override;
    std::optional<std::string> lookup(std::string_view key) override;
    // Take the change at once; the keyring gets it in the background, in order.
    bool store(std::string_view key, std::string_view secret) override;
    bool erase(std::string_view key) override;

  private:
    struct Readable {
        bool service_runs = false;
        std::map<std::string, std::string, std::less<>> secrets;
    };
    class Keyring;

    void became_readable(Readable readable);
    void on_keyring(std::function<void(Keyring&)> task);

    PostToMain post_;
    std::optional<Readable> readable_;
    std::vector<std::function<void()>> waiting_;
    // Tasks the worker posts to the main thread find the vault through this, or find it gone.
    std::shared_ptr<KeyringVault*> self_;

    GMainContext* context_;
    GMainLoop* loop_;
    std::unique_ptr<Keyring> keyring_; // used on the worker thread only
    std::thread worker_;               // last: it starts once everything else is in place
};

} // namespace orvane
