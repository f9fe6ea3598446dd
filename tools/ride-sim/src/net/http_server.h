#pragma once

#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>

#include "service/http_types.h"

namespace ridesim {

// HTTP/1.1 on 127.0.0.1: hands each request to `handler` and writes its answer, late or not at all
// when the answer says so. Logs one line per request.
class HttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer(boost::asio::io_context& io, unsigned short port, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    unsigned short port() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace ridesim
