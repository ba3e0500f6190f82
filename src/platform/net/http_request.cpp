// What a request is on every host: its body as text or bytes, how it ends, and the client's
// three ways to start one. The transfer itself is the host's (libcurl, or the browser's fetch),
// so the request's constructor and destructor, which hold it, are made beside it.
#include "platform/net/http_client.h"

#include <cctype>
#include <utility>

#include "platform/net/http_rules.h"

namespace platform {

namespace http_rules {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

const char* refusal(const HttpSettings& settings, std::string_view url, const std::string* contentType) {
    if (settings.offline) return kUnreachable;
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        return "unsupported URL scheme: only http and https are allowed";
    if (contentType && contentType->find_first_of("\r\n") != std::string::npos) return "invalid content type";
    return nullptr;
}

std::string tooLargeText(size_t cap) {
    return "response body too large: more than " + std::to_string(cap) + " bytes";
}

bool leavesHttps(std::string_view fromUrl, std::string_view location) {
    if (!startsWithNoCase(fromUrl, "https://")) return false;
    while (!location.empty() && (location.front() == ' ' || location.front() == '\t')) location.remove_prefix(1);
    // A scheme is letters first, then letters, digits, '+', '-' or '.', up to a ':'; without
    // one the reference stays on the answer's scheme (a path, "//host/...", "?query").
    size_t end = 0;
    while (end < location.size() &&
           (std::isalpha(static_cast<unsigned char>(location[end])) ||
            (end > 0 && (std::isdigit(static_cast<unsigned char>(location[end])) || location[end] == '+' ||
                         location[end] == '-' || location[end] == '.'))))
        ++end;
    if (end == 0 || end >= location.size() || location[end] != ':') return false;
    return !startsWithNoCase(location, "https:");
}

}  // namespace http_rules

const std::string& HttpRequest::text() const {
    if (kind_ == BodyKind::Bytes && !otherViewBuilt_) {
        text_.assign(bytes_.begin(), bytes_.end());
        otherViewBuilt_ = true;
    }
    return text_;
}

const std::vector<uint8_t>& HttpRequest::bytes() const {
    if (kind_ == BodyKind::Text && !otherViewBuilt_) {
        bytes_.assign(text_.begin(), text_.end());
        otherViewBuilt_ = true;
    }
    return bytes_;
}

void HttpRequest::dispose() {
    if (owner_) {
        owner_->forget(this);
        finish(HttpResult::ConnectionError, responseCode_, kHttpRequestCancelled);
    }
    clearBody();
}

void HttpRequest::clearBody() {
    std::string().swap(text_);
    std::vector<uint8_t>().swap(bytes_);
    otherViewBuilt_ = false;
}

void HttpRequest::finish(HttpResult result, long code, std::string error) {
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    owner_ = nullptr;
}

size_t HttpRequest::bodySize() const { return kind_ == BodyKind::Text ? text_.size() : bytes_.size(); }

void HttpRequest::reserveBody(size_t bytes) {
    if (kind_ == BodyKind::Text) {
        text_.reserve(bytes);
    } else {
        bytes_.reserve(bytes);
    }
}

void HttpRequest::appendBody(const char* data, size_t size) {
    if (kind_ == BodyKind::Text) {
        text_.append(data, size);
    } else {
        bytes_.insert(bytes_.end(), reinterpret_cast<const uint8_t*>(data),
                      reinterpret_cast<const uint8_t*>(data) + size);
    }
}

HttpRequestPtr HttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    return start(url, HttpRequest::BodyKind::Text, nullptr, nullptr, options);
}

HttpRequestPtr HttpClient::post(const std::string& url, std::string body, const std::string& contentType,
                                const HttpRequestOptions& options) {
    return start(url, HttpRequest::BodyKind::Text, &body, &contentType, options);
}

HttpRequestPtr HttpClient::download(const std::string& url, const HttpRequestOptions& options) {
    return start(url, HttpRequest::BodyKind::Bytes, nullptr, nullptr, options);
}

}  // namespace platform
