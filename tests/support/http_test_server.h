#pragma once
// A real HTTP or HTTPS server on 127.0.0.1 (ephemeral port) for tests. It runs on its
// own threads, records every request it gets and answers from a route table that may
// change at any time. An HTTPS server uses a certificate for 127.0.0.1 and localhost
// signed by a throwaway CA; hand caFile() to the client to trust it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http_client.h"

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::string body;
    std::string contentType;
    httplib::Headers headers;
};

class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestHttpServer(bool tls = false);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    bool tls() const { return tls_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::string baseUrl() const;
    // baseUrl() + path; path starts with "/" and may carry a query.
    std::string url(const std::string& path) const;
    // PEM file of the CA behind the server's certificate; empty for plain HTTP.
    std::string caFile() const;

    // Answers `method` ("GET", "POST", ... or "*" for any) on the exact `path`.
    // A later route for the same method and path replaces the earlier one.
    // Unrouted paths get 404.
    void route(const std::string& method, const std::string& path, Handler handler);
    // Fixed answer on `path` for any method.
    void serve(const std::string& path, int status, std::string body, std::string contentType = "text/plain");
    // Like serve(), but the answer leaves only after `delayMs` (cut short when the server stops).
    void serveDelayed(const std::string& path, int delayMs, int status, std::string body,
                      std::string contentType = "text/plain");
    // Redirects `path` to `location` (absolute URL or path).
    void redirect(const std::string& path, const std::string& location, int status = 302);

    // Requests received on `path`, whatever the method or answer.
    int requestCount(const std::string& path) const;
    int totalRequests() const;
    std::vector<RecordedRequest> requests() const;
    std::optional<RecordedRequest> lastRequest(const std::string& path) const;

    // For handlers that hold their answer back: waits up to `ms`, returning early (false)
    // once the server is stopping.
    bool pause(int ms);

private:
    struct Route {
        std::string method;
        std::string path;
        Handler handler;
    };

    void dispatch(const httplib::Request& request, httplib::Response& response);

    bool tls_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::vector<Route> routes_;
    std::vector<RecordedRequest> received_;
    std::map<std::string, int> counts_;
};

// Polls `client` about once a millisecond until `done()` holds or `limit` passes;
// returns whether it held. The limit only keeps a broken test from hanging.
bool pollUntil(platform::HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
bool pollUntilDone(platform::HttpClient& client, const platform::HttpRequest& request,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace testsupport
