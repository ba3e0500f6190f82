#pragma once
// HTTP(S) client on libcurl's multi interface. Transfers advance only inside
// HttpClient::poll(), called once a frame: no threads of our own, no blocking.
// TLS is always verified; bodies are capped; every request ends in one outcome class.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// The error of a request that was disposed of, or whose client went away, before it ended.
inline constexpr const char* kHttpRequestCancelled = "request cancelled";

struct HttpSettings {
    long connectTimeoutMs = 10000;  // 0 or less: libcurl's default
    long totalTimeoutMs = 30000;    // 0 or less: no limit
    size_t maxBodyBytes = 64u << 20;
    std::string caFile;  // extra trusted CA bundle (PEM); empty: the system bundle only
    bool offline = false;
    // Above 0: the device counts as offline for this many seconds of game time from the
    // start of the run, then reachable (unless `offline` holds).
    double offlineSeconds = 0;
};

// Which redirects a request follows. Never one from https to plain http, whatever the kind.
enum class HttpRedirects {
    Follow,  // up to a handful, to http or https (from http) or https only (from https)
    None,    // none: a redirect answer ends the request as a ProtocolError ("redirect refused: ...")
};

struct HttpRequestOptions {
    HttpRedirects redirects = HttpRedirects::Follow;
    long totalTimeoutMs = 0;  // above 0: a shorter limit than the client's for this request
};

class HttpClient;
struct HttpTransfer;

// The caller's handle on one request. Dropping the last reference cancels a
// transfer still in flight; the request outlives its client safely.
class HttpRequest {
    class Passkey {
        friend class HttpClient;
        Passkey() = default;
    };

public:
    enum class BodyKind { Text, Bytes };

    HttpRequest(Passkey, HttpClient* owner, std::string url, BodyKind kind);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const { return result_ != HttpResult::InProgress; }
    HttpResult result() const { return result_; }
    long responseCode() const { return responseCode_; }
    // Empty on success; libcurl's message, or the status line ("HTTP/1.1 500 Internal
    // Server Error") for an HTTP error status.
    const std::string& error() const { return error_; }
    // The body, on Success and ProtocolError; empty otherwise.
    const std::string& text() const;
    const std::vector<uint8_t>& bytes() const;
    const std::string& url() const { return url_; }

    // Releases the transfer and the body now. A request still in flight ends as a
    // ConnectionError ("request cancelled"); result, code and error text stay readable.
    void dispose();

private:
    friend class HttpClient;
    friend struct HttpTransfer;

    void finish(HttpResult result, long code, std::string error);
    void clearBody();
    size_t bodySize() const;
    void reserveBody(size_t bytes);
    void appendBody(const char* data, size_t size);

    HttpClient* owner_;  // null once finished or once the client is gone
    std::string url_;
    BodyKind kind_;
    HttpResult result_ = HttpResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::unique_ptr<HttpTransfer> transfer_;  // live only while libcurl works on it
    // A request refused before it reached libcurl finishes with this on the next poll.
    HttpResult refusedResult_ = HttpResult::InProgress;
    std::string refusedError_;
    // The body lives in the buffer of its kind; the other view is built on first use.
    mutable std::string text_;
    mutable std::vector<uint8_t> bytes_;
    mutable bool otherViewBuilt_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestPtr get(const std::string& url, const HttpRequestOptions& options = {});
    HttpRequestPtr post(const std::string& url, std::string body, const std::string& contentType,
                        const HttpRequestOptions& options = {});
    HttpRequestPtr download(const std::string& url, const HttpRequestOptions& options = {});

    // Advances every transfer and completes the finished ones. Requests complete
    // only here, never inside get()/post()/download().
    void poll();

    // Whether the device can reach the network at all; false when settings().offline.
    bool isReachable() const { return !settings_.offline; }
    // Changes apply to requests started afterwards; going offline also ends the
    // transfers in flight at the next poll.
    HttpSettings& settings() { return settings_; }
    // Requests started and not yet completed.
    size_t activeCount() const { return active_.size(); }
    // Sleeps until a transfer has something to do or `timeoutMs` pass, whichever comes
    // first; returns at once when nothing is in flight. Completes nothing by itself.
    void waitForActivity(int timeoutMs);

private:
    friend class HttpRequest;

    // postBody non-null makes a POST (its content is moved into the transfer).
    HttpRequestPtr start(const std::string& url, HttpRequest::BodyKind kind, std::string* postBody,
                         const std::string* contentType, const HttpRequestOptions& options);
    void release(HttpRequest& request);
    void forget(HttpRequest* request);

    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*
    std::vector<HttpRequest*> active_;
};

}  // namespace platform
