/*
 * Runs a local HTTP or HTTPS server on its own thread and answers from a table of routes that
 * tests can change while it runs. Every request goes through one dispatcher, which records it,
 * picks a route and calls that route's handler. The routes, the records and the stop flag are
 * shared between the test and the server's threads, so one mutex guards them all. The polling
 * helpers at the end work on the client side: they drive the client from the calling thread until
 * a condition holds or time runs out.
 */
#include "support/http_test_server.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "support/temp_dir.h"
#include "tls_identity.h"

namespace testsupport {
namespace {

// A throwaway CA and a server certificate it signed, made once per test process.
struct TlsIdentity {
    TlsIdentity() {
        std::string error;
        if (!devserver::makeTlsIdentity(dir.path(), "Wobble tests", files, error)) throw std::runtime_error(error);
    }
    // Holds the files that `files` points to. It is declared first so that the folder exists
    // before the identity is made, and it must live as long as any server uses the certificates.
    TempDir dir;
    devserver::TlsFiles files;
};

// The local static is built on first use, even if several threads ask at once, so plain HTTP tests
// never pay for making certificates. If the constructor throws, the next call tries again.
const TlsIdentity& tlsIdentity() {
    static const TlsIdentity identity;
    return identity;
}

std::string headerOrEmpty(const httplib::Request& request, const char* name) {
    return request.has_header(name) ? request.get_header_value(name) : std::string();
}

}  // namespace

TestHttpServer::TestHttpServer(bool tls) : tls_(tls) {
    // A client that hangs up early must not kill the test process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls_) {
        const TlsIdentity& identity = tlsIdentity();
        auto secure = std::make_unique<httplib::SSLServer>(identity.files.certFile.c_str(), identity.files.keyFile.c_str());
        if (!secure->is_valid()) throw std::runtime_error("TestHttpServer: TLS set-up failed");
        server_ = std::move(secure);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // One request per connection keeps shutdown quick and request counts plain.
    server_->set_keep_alive_max_count(1);
    // Every method and path is sent to `dispatch`, which looks up the route per request. That is
    // why routes can be added after the server has started.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);

    // The system picks a free port, so servers in parallel tests do not collide; zero or a
    // negative result means that binding failed.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("TestHttpServer: cannot bind 127.0.0.1");
    // The socket listens already, so clients may connect before the thread accepts.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect once the server runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set under the mutex so that a handler about to wait in `pause()` cannot miss it.
// Waking those handlers before `stop()` and the join keeps a long `serveDelayed` from holding up
// the end of the test.
TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestHttpServer::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string TestHttpServer::url(const std::string& path) const { return baseUrl() + path; }

std::string TestHttpServer::caFile() const { return tls_ ? tlsIdentity().files.caFile : std::string(); }

// The same method and path replace the handler in place and keep the route's position, which
// matters because `dispatch` searches from the newest route back.
void TestHttpServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    for (Route& existing : routes_) {
        if (existing.method == method && existing.path == path) {
            existing.handler = std::move(handler);
            return;
        }
    }
    routes_.push_back({method, path, std::move(handler)});
}

void TestHttpServer::serve(const std::string& path, int status, std::string body, std::string contentType) {
    // The handler owns its copies of the body and type and does not move them out, since it may
    // run for many requests.
    route("*", path, [status, body = std::move(body), contentType = std::move(contentType)](
                         const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void TestHttpServer::serveDelayed(const std::string& path, int delayMs, int status, std::string body,
                                  std::string contentType) {
    route("*", path, [this, delayMs, status, body = std::move(body), contentType = std::move(contentType)](
                         const httplib::Request&, httplib::Response& response) {
        // The result is ignored: when the server is stopping, the wait ends early and the response
        // is still filled in.
        pause(delayMs);
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void TestHttpServer::redirect(const std::string& path, const std::string& location, int status) {
    route("*", path, [location, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
    });
}

// Counts go by path without the query, whatever the method, and include requests that no route
// matched. `find` avoids adding an entry for a path never asked for.
int TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

int TestHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(received_.size());
}

// Returns a copy, so the caller can look through it without the lock while more requests arrive.
std::vector<RecordedRequest> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::optional<RecordedRequest> TestHttpServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = received_.rbegin(); it != received_.rend(); ++it) {
        if (it->path == path) return *it;
    }
    return std::nullopt;
}

// True after the full delay, false once the server is stopping. The mutex is released during the
// wait, so other requests are still served, and the predicate covers a stop that came before the
// wait began.
bool TestHttpServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

// The handler is copied under the lock and called after its release. Calling it inside would
// deadlock a delayed route, whose `pause()` takes the same mutex, and would make other requests
// wait for it.
void TestHttpServer::dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        received_.push_back({request.method, request.path, request.target, request.body,
                             headerOrEmpty(request, "Content-Type"), request.headers});
        ++counts_[request.path];
        // HEAD is answered by the GET route, as HTTP servers do.
        const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
        // The newest matching route wins: with "*" and then "GET" added for one path, a GET takes
        // the second and a POST the first. Added the other way round, "*" would answer both.
        for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
            if (it->path == request.path && (it->method == "*" || it->method == method)) {
                handler = it->handler;
                break;
            }
        }
    }
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
        response.set_content("no route for " + request.path, "text/plain");
    }
}

// A condition that already holds returns true without polling, even with a limit of zero. It is
// tested again right after each poll to spare the last sleep.
bool pollUntil(platform::HttpClient& client, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        client.poll();
        if (done()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool pollUntilDone(platform::HttpClient& client, const platform::HttpRequest& request,
                   std::chrono::milliseconds limit) {
    // The request is captured by reference, which is fine because the lambda is not used after
    // this call returns.
    return pollUntil(client, [&request] { return request.isDone(); }, limit);
}

}  // namespace testsupport
