/*
 * Runs HTTP requests over one libcurl multi handle. Starting a request registers it in the
 * client's active list and attaches a configured easy handle; nothing is transferred until poll()
 * drives libcurl, which calls the body and header callbacks from inside that call. The callbacks
 * share the per-request transfer with poll(): they leave flags saying why they aborted, and poll()
 * turns flags, libcurl code and HTTP status into one result. The transfer is then detached and
 * destroyed before the request is marked finished. A request refused at the start has no transfer,
 * and the end of poll() completes it.
 */
#include "platform/net/http_client.h"
#include "platform/net/http_rules.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>
#include <utility>

#ifndef WOBBLE_VERSION
// Without a version from the build, the user agent reads "Wobble/dev".
#define WOBBLE_VERSION "dev"
#endif

namespace platform {

// libcurl state of one request in flight. Released as soon as the request completes.
struct HttpTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest* request = nullptr;
    std::string postBody;  // libcurl reads it in place, so it lives as long as the transfer
    // Overwritten by each response of a redirect chain, so the error text comes from the last one.
    std::string statusLine;
    bool fromHttps = false;       // a refused protocol is then a refused downgrade
    bool refuseRedirects = false;  // HttpRedirects::None
    long hopStatus = 0;            // of the response whose headers are coming in
    bool downgradeRefused = false;  // a hop would have left https: stopped before it
    // Copied from the settings at the start, so a later change of the limit leaves this transfer
    // alone.
    size_t maxBody = 0;
    bool bodyTooLarge = false;
    bool outOfMemory = false;
    bool sizeHintTaken = false;
    // Registered with the easy handle, which writes its message here; it may stay empty even when
    // the transfer fails.
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. A handle attached to
    // the multi handle must be detached before this runs, which HttpClient::release() does.
    ~HttpTransfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) noexcept;
    static size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept;
};

namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";
constexpr long kMaxRedirects = 5;

// The static local runs the global setup on the first call only, however many clients are created.
void initCurlOnce() {
    // Never cleaned up: the library stays usable until the process ends.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

const char* reasonPhrase(long code) {
    switch (code) {
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        default: return "";
    }
}

// "HTTP/1.1 500 Internal Server Error" as the server sent it; HTTP/2 has no reason
// phrase, so the usual one is supplied.
std::string httpErrorText(const std::string& statusLine, long code) {
    // "HTTP/2 404" has one space, so the result is built as "HTTP/2", "404" and "Not Found". An
    // empty status line with 404 gives "HTTP 404 Not Found".
    std::string_view line = statusLine;
    const size_t firstSpace = line.find(' ');
    const size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace != std::string_view::npos && secondSpace + 1 < line.size()) return statusLine;
    std::string text = firstSpace == std::string_view::npos ? std::string("HTTP") : std::string(line.substr(0, firstSpace));
    text += ' ';
    text += std::to_string(code);
    const char* reason = reasonPhrase(code);
    // A code outside the table, such as 418, ends after the number.
    if (*reason) {
        text += ' ';
        text += reason;
    }
    return text;
}

}  // namespace

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* transfer = static_cast<HttpTransfer*>(user);
    HttpRequest& request = *transfer->request;
    const size_t bytes = size * count;
    // Comparing against the room left avoids an overflowing sum, and the first test keeps the
    // subtraction from wrapping. With a limit of 100 and 90 bytes stored, a chunk of 20 fails
    // because 90 > 80.
    if (bytes > transfer->maxBody || request.bodySize() > transfer->maxBody - bytes) {
        transfer->bodyTooLarge = true;
        return 0;  // anything but `bytes` makes libcurl abort the transfer
    }
    // Appending can throw, and an exception must not cross libcurl's C frames; in this noexcept
    // function it would end the process. It becomes a flag and an abort instead.
    try {
        if (!transfer->sizeHintTaken) {
            // Set before the lookup, so only the first chunk asks for the length. An unknown
            // length is reported as -1 and reserves nothing, nor does an announced length above
            // the limit.
            transfer->sizeHintTaken = true;
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length > 0 && static_cast<size_t>(length) <= transfer->maxBody) {
                request.reserveBody(static_cast<size_t>(length));
            }
        }
        request.appendBody(data, bytes);
    } catch (...) {
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* user) noexcept {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    // libcurl passes one header line at a time without a terminating zero, so its length has to
    // come from `bytes`.
    std::string_view line(data, bytes);
    // Each response (interim, redirect, final) starts with its status line; the last one counts.
    if (line.size() > 5 && line.substr(0, 5) == "HTTP/") {
        // Trimming also drops the blank after a bare code: "HTTP/2 404 " becomes "HTTP/2 404",
        // which httpErrorText() then recognises as having no reason phrase.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        try {
            transfer->statusLine.assign(line);
        } catch (...) {
            transfer->outOfMemory = true;
            return 0;
        }
        // Reads the digits after the first space: "HTTP/1.1 302 Found" goes 3, 30, 302 and stops
        // at the blank. The bound of 1000 stops an endless digit run from overflowing. Starting
        // from 0 keeps the previous hop's status from leaking into this one.
        const size_t space = line.find(' ');
        transfer->hopStatus = 0;
        for (size_t i = space == std::string_view::npos ? line.size() : space + 1;
             i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && transfer->hopStatus < 1000; ++i)
            transfer->hopStatus = transfer->hopStatus * 10 + (line[i] - '0');
    } else if (!transfer->refuseRedirects && transfer->hopStatus >= 300 && transfer->hopStatus < 400 &&
               http_rules::startsWithNoCase(line, "location:")) {
        // libcurl holds a chain to the protocols allowed where it began; each hop is
        // judged here, where it stands, before it is taken.
        char* here = nullptr;
        // The effective URL is the hop now answering, not the URL the request began with, so a
        // chain that went from http to https is held to https from there on.
        if (curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &here) == CURLE_OK && here) {
            // 9 is the length of "location:"; blanks after the colon are still in the text passed
            // on.
            std::string_view location = line.substr(9);
            while (!location.empty() && (location.back() == '\r' || location.back() == '\n')) location.remove_suffix(1);
            if (http_rules::leavesHttps(here, location)) {
                // Returning 0 surfaces in poll() as a general write error, so this flag is what
                // preserves the real reason.
                transfer->downgradeRefused = true;
                return 0;
            }
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------

HttpRequest::HttpRequest(Passkey, HttpClient* owner, std::string url, BodyKind kind)
    : owner_(owner), url_(std::move(url)), kind_(kind) {}

// The client holds a plain pointer to this request, so it has to drop it before the memory goes;
// with a transfer in flight this is also what cancels it.
HttpRequest::~HttpRequest() {
    if (owner_) owner_->forget(this);
}

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    initCurlOnce();
    // May be null on failure; start() then refuses each request instead of using it.
    multi_ = curl_multi_init();
    active_.reserve(16);
}

// Requests can outlive the client through the caller's references, so each one still listed gets a
// final result here. Their easy handles are detached first, since the multi handle is cleaned up
// last.
HttpClient::~HttpClient() {
    for (HttpRequest* request : active_) {
        release(*request);
        request->finish(HttpResult::ConnectionError, request->responseCode_, kHttpRequestCancelled);
    }
    active_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestPtr HttpClient::start(const std::string& url, HttpRequest::BodyKind kind, std::string* postBody,
                                 const std::string* contentType, const HttpRequestOptions& options) {
    auto request = std::make_shared<HttpRequest>(HttpRequest::Passkey{}, this, url, kind);
    // A plain pointer, not a share: the caller alone keeps the request alive. Registering before
    // any check means every return below leaves the request where poll() will complete it.
    active_.push_back(request.get());

    // Refused requests still complete on the next poll, like every other request.
    auto refuse = [&](const char* why) {
        // With transfer_ left null, poll() recognises the request as refused and finishes it with
        // these two values.
        request->refusedResult_ = HttpResult::ConnectionError;
        request->refusedError_ = why;
        return request;
    };
    if (const char* why = http_rules::refusal(settings_, url, contentType)) return refuse(why);
    if (!multi_) return refuse("HTTP client unavailable");

    // Stays local until libcurl has accepted the handle, so each early return below frees the
    // handle and the headers added so far.
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->request = request.get();
    transfer->maxBody = settings_.maxBodyBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return refuse("could not create the transfer");
    CURL* easy = transfer->easy;

    CURLcode rc = CURLE_OK;
    // The first failure sticks in `rc` and turns the remaining calls into no-ops, so one check
    // after the last option is enough. curl_easy_setopt is variadic and converts nothing, hence
    // the 1L literals and curl_off_t casts: each value must have the exact type its option
    // expects.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(request.get()));
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    // What came over TLS never goes on in the clear.
    transfer->fromHttps = http_rules::startsWithNoCase(url, "https://");
    set(CURLOPT_REDIR_PROTOCOLS_STR, transfer->fromHttps ? kSecureProtocols : kAllowedProtocols);
    transfer->refuseRedirects = options.redirects == HttpRedirects::None;
    set(CURLOPT_FOLLOWLOCATION, transfer->refuseRedirects ? 0L : 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl keeps its default CA directory alongside this file, so the file adds trust.
    if (!settings_.caFile.empty()) set(CURLOPT_CAINFO, settings_.caFile.c_str());
    if (settings_.connectTimeoutMs > 0) set(CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    long totalTimeoutMs = settings_.totalTimeoutMs;
    // A request can only tighten the limit. Against a client limit of 30000, 5000 gives 5000 and
    // 60000 stays at 30000; if the client has no limit, 5000 applies.
    if (options.totalTimeoutMs > 0 && (totalTimeoutMs <= 0 || options.totalTimeoutMs < totalTimeoutMs))
        totalTimeoutMs = options.totalTimeoutMs;
    if (totalTimeoutMs > 0) set(CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, "Wobble/" WOBBLE_VERSION);
    set(CURLOPT_ERRORBUFFER, transfer->errorText);
    set(CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    set(CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(transfer.get()));
    if (postBody) {
        // Moved before data() is taken below, because libcurl keeps that pointer without copying
        // the body.
        transfer->postBody = std::move(*postBody);
        // An empty "Expect:" stops libcurl from waiting on "100 Continue" for larger bodies.
        const std::string typeHeader = "Content-Type: " + *contentType;
        for (const char* header : {typeHeader.c_str(), "Expect:"}) {
            // On failure the append returns null and leaves the old list intact, so the result is
            // checked before it replaces the list the transfer owns. The strings are copied, so
            // `typeHeader` may go out of scope.
            curl_slist* extended = curl_slist_append(transfer->headers, header);
            if (!extended) return refuse("could not create the transfer");
            transfer->headers = extended;
        }
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
        set(CURLOPT_POSTFIELDS, transfer->postBody.data());
        set(CURLOPT_HTTPHEADER, transfer->headers);
    }
    if (rc != CURLE_OK) return refuse(curl_easy_strerror(rc));
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        return refuse("could not start the transfer");
    }
    // From here a non-null transfer_ means the handle is attached to the multi handle. Moving the
    // unique_ptr does not move the transfer itself, so the addresses given to libcurl stay valid.
    request->transfer_ = std::move(transfer);
    return request;
}

void HttpClient::waitForActivity(int timeoutMs) {
    auto* multi = static_cast<CURLM*>(multi_);
    if (active_.empty() || !multi || timeoutMs <= 0) return;
    int ready = 0;
    curl_multi_poll(multi, nullptr, 0, timeoutMs, &ready);
}

void HttpClient::poll() {
    if (active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);

    // Only requests with a transfer end here; those refused at the start keep their own error and
    // finish in the last loop.
    if (settings_.offline) {
        // Losing the network ends every transfer in flight.
        for (HttpRequest* request : active_) {
            if (request->transfer_) {
                release(*request);
                request->finish(HttpResult::ConnectionError, 0, http_rules::kUnreachable);
            }
        }
    } else if (multi) {
        int running = 0;
        // Does whatever work is ready without waiting; onHeader() and onBody() run inside this
        // call.
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            const CURLcode code = message->data.result;
            char* owner = nullptr;
            // Gives back the request pointer stored as CURLOPT_PRIVATE in start(); libcurl returns
            // it typed as char*.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* request = reinterpret_cast<HttpRequest*>(owner);
            if (!request || !request->transfer_) continue;
            HttpTransfer& transfer = *request->transfer_;

            // Stays 0 when no response arrived, for example after a failed connection.
            long status = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            HttpResult result = HttpResult::Success;
            std::string error;
            // The flags are tested before libcurl's code, because an abort from a callback arrives
            // only as CURLE_WRITE_ERROR. Testing the code first would lose the reason.
            if (transfer.downgradeRefused) {
                result = HttpResult::ConnectionError;
                error = http_rules::kDowngradeRefused;
            } else if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                result = HttpResult::DataProcessingError;
                error = http_rules::tooLargeText(transfer.maxBody);
            } else if (transfer.outOfMemory) {
                result = HttpResult::DataProcessingError;
                error = "out of memory while receiving the response";
            } else if (code == CURLE_OK) {
                if (status >= 400) {
                    result = HttpResult::ProtocolError;
                    error = httpErrorText(transfer.statusLine, status);
                } else if (char* location = nullptr; transfer.refuseRedirects && status >= 300 &&
                           curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
                           location) {
                    // Its answer is not the one asked for: never handed out as if it were.
                    result = HttpResult::ProtocolError;
                    // `location` belongs to the easy handle, so its text is copied into `error`
                    // before the release below.
                    error = "redirect refused: " + httpErrorText(transfer.statusLine, status) + " to " + location;
                    request->clearBody();
                }
            } else if (code == CURLE_UNSUPPORTED_PROTOCOL && transfer.fromHttps) {
                result = HttpResult::ConnectionError;
                error = http_rules::kDowngradeRefused;
            } else {
                result = code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING
                             ? HttpResult::DataProcessingError
                             : HttpResult::ConnectionError;
                // The buffer's message is the more specific one; the generic text for the code
                // fills in when it is empty.
                error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
            }
            // This destroys what `transfer` refers to, so status, result and error must all be
            // settled beforehand.
            release(*request);  // the message is not touched after this
            // A cut-off body is never handed out as if it were the answer.
            if (result != HttpResult::Success && result != HttpResult::ProtocolError) request->clearBody();
            request->finish(result, status, std::move(error));
        }
    }

    // Requests completed above have no transfer either, so isDone() is what singles out the
    // refused ones.
    for (HttpRequest* request : active_) {
        if (!request->transfer_ && !request->isDone()) {
            request->finish(request->refusedResult_, 0, std::move(request->refusedError_));
        }
    }
    // Erased only after the loops, which walk this same list.
    std::erase_if(active_, [](const HttpRequest* request) { return request->isDone(); });
}

void HttpClient::release(HttpRequest& request) {
    // Makes a second call harmless, and covers refused requests, which never had a transfer.
    if (!request.transfer_) return;
    if (multi_ && request.transfer_->easy) {
        // libcurl requires an easy handle to leave the multi handle before it is cleaned up, which
        // the reset below does.
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), request.transfer_->easy);
    }
    request.transfer_.reset();
}

void HttpClient::forget(HttpRequest* request) {
    release(*request);
    std::erase(active_, request);
    // Keeps the request's destructor from calling back into the client a second time.
    request->owner_ = nullptr;
}

}  // namespace platform
