#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests: fixed answers by path,
// and a record of every request it received.
class LoopbackHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string content_type = "application/json";
    };
    struct Request {
        std::string target;
        std::string accept;
        std::string user_agent;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers GET `path` (the target without its query) with `answer`; other paths get 404.
    void serve(const std::string& path, Answer answer);

    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;

  private:
    void run();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::thread thread_;
};
