// HttpClient in the browser, on emscripten's fetch: the browser does the connection, TLS
// and redirects; the client keeps the desktop's contract (poll() completes, one outcome
// class per request, body caps, time-outs, offline). The page runs on one thread: fetch
// callbacks come between frames and only mark the transfer; poll() hands out the results.
#include "platform/net/http_client.h"
#include "platform/net/http_rules.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

// emscripten_fetch_close() alone lets the browser's request run on and later write into
// the freed fetch: a request still in flight is aborted first. An abort reports neither
// success nor error, so the hold that the fetch keeps on the runtime is let go here.
EM_JS(void, wobble_abort_fetch, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = null;
    xhr.abort();
    runtimeKeepaliveCounter -= 1;
});

// Where the browser's request ended up after the redirects it followed ("" when unknown).
EM_JS(char*, wobble_fetch_final_url, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    var url = xhr && xhr.responseURL ? xhr.responseURL : "";
    var size = lengthBytesUTF8(url) + 1;
    var text = _malloc(size);
    if (text) stringToUTF8(url, text, size);
    return text;
});

namespace platform {

// One request in flight in the browser.
struct HttpTransfer {
    emscripten_fetch_t* fetch = nullptr;
    HttpRequest* request = nullptr;
    std::string postBody;  // the browser copies it at the start, but it stays for the fetch's lifetime
    std::string contentType;
    const char* headers[3] = {nullptr, nullptr, nullptr};
    size_t maxBody = 0;
    bool refuseRedirects = false;  // HttpRedirects::None
    std::string redirectedTo;      // where a refused redirect went
    bool done = false;      // poll() may complete the request
    bool answered = false;  // the browser reported success or error: nothing more will come
    bool failed = false;
    bool tooLarge = false;
    bool outOfMemory = false;
    unsigned short status = 0;
    std::string statusText;

    ~HttpTransfer() { close(); }

    void close() {
        if (!fetch) return;
        emscripten_fetch_t* f = fetch;
        fetch = nullptr;
        f->userData = nullptr;  // the close's own error callback must not find us
        if (!answered) wobble_abort_fetch(f->id);
        emscripten_fetch_close(f);
    }

    static HttpTransfer* of(emscripten_fetch_t* f) { return f ? static_cast<HttpTransfer*>(f->userData) : nullptr; }

    static void onSuccess(emscripten_fetch_t* f) {
        if (HttpTransfer* t = of(f)) t->complete(f, false);
    }
    static void onError(emscripten_fetch_t* f) {
        if (HttpTransfer* t = of(f)) t->complete(f, true);
    }
    // The size is known while the body arrives: a body over the cap ends the transfer early.
    static void onProgress(emscripten_fetch_t* f) {
        HttpTransfer* t = of(f);
        if (!t || t->done) return;
        const uint64_t seen = std::max<uint64_t>(f->totalBytes, f->dataOffset + f->numBytes);
        if (seen > t->maxBody) {
            t->tooLarge = true;
            t->done = true;
            t->close();
        }
    }

    void complete(emscripten_fetch_t* f, bool error) {
        answered = true;
        if (done) return;
        done = true;
        status = f->status;
        statusText = f->statusText;
        // The browser follows redirects by itself: one that should have been refused ends
        // the request here, its answer unread.
        if (refuseRedirects && f->url) {
            if (char* landed = wobble_fetch_final_url(f->id)) {
                if (*landed && request->url() != landed) redirectedTo = landed;
                std::free(landed);
            }
            if (!redirectedTo.empty()) return;
        }
        // A status of 0 or 65535 (aborted) is a request that never got an answer.
        failed = error && (status == 0 || status == 0xffff);
        if (f->numBytes > maxBody) {
            tooLarge = true;
        } else if (!failed && f->data && f->numBytes > 0) {
            try {
                request->reserveBody(static_cast<size_t>(f->numBytes));
                request->appendBody(f->data, static_cast<size_t>(f->numBytes));
            } catch (...) {
                outOfMemory = true;
            }
        }
    }
};

namespace {


std::string httpErrorText(long code, const std::string& reason) {
    std::string text = "HTTP " + std::to_string(code);
    if (!reason.empty()) text += ' ' + reason;
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

HttpRequest::HttpRequest(Passkey, HttpClient* owner, std::string url, BodyKind kind)
    : owner_(owner), url_(std::move(url)), kind_(kind) {}

HttpRequest::~HttpRequest() {
    if (owner_) owner_->forget(this);
}

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    (void)multi_;  // the browser keeps its own transfers
    active_.reserve(16);
}

HttpClient::~HttpClient() {
    for (HttpRequest* request : active_) {
        release(*request);
        request->finish(HttpResult::ConnectionError, request->responseCode_, kHttpRequestCancelled);
    }
    active_.clear();
}

HttpRequestPtr HttpClient::start(const std::string& url, HttpRequest::BodyKind kind, std::string* postBody,
                                 const std::string* contentType, const HttpRequestOptions& options) {
    auto request = std::make_shared<HttpRequest>(HttpRequest::Passkey{}, this, url, kind);
    active_.push_back(request.get());

    auto refuse = [&](const char* why) {
        request->refusedResult_ = HttpResult::ConnectionError;
        request->refusedError_ = why;
        return request;
    };
    if (const char* why = http_rules::refusal(settings_, url, contentType)) return refuse(why);

    auto transfer = std::make_unique<HttpTransfer>();
    transfer->request = request.get();
    transfer->maxBody = settings_.maxBodyBytes;
    transfer->refuseRedirects = options.redirects == HttpRedirects::None;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, postBody ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = transfer.get();
    attr.onsuccess = &HttpTransfer::onSuccess;
    attr.onerror = &HttpTransfer::onError;
    attr.onprogress = &HttpTransfer::onProgress;
    // The browser has one limit for the whole exchange; the connection's own is inside it.
    long timeout = settings_.totalTimeoutMs > 0 ? settings_.totalTimeoutMs : 0;
    if (options.totalTimeoutMs > 0 && (timeout <= 0 || options.totalTimeoutMs < timeout)) timeout = options.totalTimeoutMs;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout);
    if (postBody) {
        transfer->postBody = std::move(*postBody);
        transfer->contentType = *contentType;
        transfer->headers[0] = "Content-Type";
        transfer->headers[1] = transfer->contentType.c_str();
        attr.requestHeaders = transfer->headers;
        attr.requestData = transfer->postBody.data();
        attr.requestDataSize = transfer->postBody.size();
    }
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer->fetch) return refuse("could not start the transfer");
    request->transfer_ = std::move(transfer);
    return request;
}

// The page cannot block: the next frame comes when the browser is ready for it.
void HttpClient::waitForActivity(int) {}

void HttpClient::poll() {
    if (active_.empty()) return;
    for (HttpRequest* request : active_) {
        if (!request->transfer_) continue;
        if (settings_.offline) {
            release(*request);
            request->finish(HttpResult::ConnectionError, 0, http_rules::kUnreachable);
            continue;
        }
        HttpTransfer& transfer = *request->transfer_;
        if (!transfer.done) continue;
        const long status = transfer.status == 0xffff ? 0 : transfer.status;
        HttpResult result = HttpResult::Success;
        std::string error;
        if (!transfer.redirectedTo.empty()) {
            result = HttpResult::ProtocolError;
            error = "redirect refused: to " + transfer.redirectedTo;
        } else if (transfer.tooLarge) {
            result = HttpResult::DataProcessingError;
            error = http_rules::tooLargeText(transfer.maxBody);
        } else if (transfer.outOfMemory) {
            result = HttpResult::DataProcessingError;
            error = "out of memory while receiving the response";
        } else if (transfer.failed) {
            result = HttpResult::ConnectionError;
            error = transfer.statusText.empty() ? "the request failed (no answer, a time-out or refused by the browser)"
                                                : transfer.statusText;
        } else if (status >= 400) {
            result = HttpResult::ProtocolError;
            error = httpErrorText(status, transfer.statusText);
        }
        release(*request);
        if (result != HttpResult::Success && result != HttpResult::ProtocolError) request->clearBody();
        request->finish(result, result == HttpResult::ConnectionError ? 0 : status, std::move(error));
    }
    for (HttpRequest* request : active_) {
        if (!request->transfer_ && !request->isDone()) {
            request->finish(request->refusedResult_, 0, std::move(request->refusedError_));
        }
    }
    std::erase_if(active_, [](const HttpRequest* request) { return request->isDone(); });
}

void HttpClient::release(HttpRequest& request) { request.transfer_.reset(); }

void HttpClient::forget(HttpRequest* request) {
    release(*request);
    std::erase(active_, request);
    request->owner_ = nullptr;
}

}  // namespace platform
