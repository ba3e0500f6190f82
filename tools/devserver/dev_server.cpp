#include "dev_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kConfigPath = "/game/api.php";
constexpr const char* kConfigQuery = "kavroWobble";
constexpr const char* kMask = "***";
// A "huge" answer is larger than any client should accept as a configuration or a pack.
constexpr size_t kHugeBytes = 80u << 20;
constexpr size_t kHugeChunk = 1u << 16;
// A hanging answer sends one byte this often.
constexpr double kHangBeatSeconds = 0.25;

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: for a shorter `s` the unsigned subtraction would wrap around.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Regular files only: a symlink in the folder could point anywhere on the machine.
bool isPlainFile(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, not at its target. An error gives a type other than
    // regular, so the file counts as absent.
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

std::vector<std::string> packFileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads turn a missing or unreadable folder into an empty or shorter list
    // instead of an exception.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (DevServer::isServableName(name) && isPlainFile(it->path())) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting gives the same list on each request.
    std::sort(names.begin(), names.end());
    return names;
}

// Compares without stopping at the first difference, so timing tells nothing of the secret.
bool sameSecret(const std::string& a, const std::string& b) {
    // Unequal lengths set a bit at once, since the loop covers only `a`: "ab" against "abc"
    // matches in both characters but still fails. Each later difference is OR-ed in and can't be
    // cancelled.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

std::unique_ptr<httplib::Server> makeServer(const DevServerOptions& options) {
    // TLS needs both files; with only one of them the server is plain HTTP, and tls() applies the
    // same test.
    if (!options.certFile.empty() && !options.keyFile.empty())
        return std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    return std::make_unique<httplib::Server>();
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 255) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

// Host header values we echo back into URLs: a name or address, an optional port, nothing else.
bool isPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == ':' || c == '[' || c == ']';
    });
}

const char* webContentType(const std::string& name) {
    if (endsWith(name, ".html")) return "text/html; charset=utf-8";
    if (endsWith(name, ".js")) return "text/javascript; charset=utf-8";
    if (endsWith(name, ".wasm")) return "application/wasm";
    if (endsWith(name, ".json")) return "application/json";
    if (endsWith(name, ".png")) return "image/png";
    if (endsWith(name, ".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

bool acceptsGzip(const httplib::Request& req) {
    const std::string accepted = req.get_header_value("Accept-Encoding");
    return accepted.find("gzip") != std::string::npos;
}

bool readWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool Fault::parse(const std::string& text, Fault& out) {
    Fault fault;
    if (text == "500") fault.kind = Kind::Status500;
    else if (text == "garbage") fault.kind = Kind::Garbage;
    else if (text == "hang") fault.kind = Kind::Hang;
    else if (text == "close") fault.kind = Kind::Close;
    else if (text == "huge") fault.kind = Kind::Huge;
    else if (text == "echo") fault.kind = Kind::Echo;
    else if (text.rfind("redirect:", 0) == 0) {
        const std::string rest = text.substr(9);
        const size_t colon = rest.find(':');
        if (colon == std::string::npos || colon + 1 >= rest.size()) return false;
        const std::string code = rest.substr(0, colon);
        if (code != "301" && code != "302" && code != "303" && code != "307" && code != "308") return false;
        fault.kind = Kind::Redirect;
        fault.status = std::stoi(code);
        fault.location = rest.substr(colon + 1);
    } else if (text.rfind("slow:", 0) == 0) {
        const std::string number = text.substr(5);
        char* end = nullptr;
        double seconds = std::strtod(number.c_str(), &end);
        if (number.empty() || *end != '\0' || !(seconds >= 0) || seconds > 3600) return false;
        fault.kind = Kind::Slow;
        fault.seconds = seconds;
    } else {
        return false;
    }
    out = fault;
    return true;
}

namespace {
DevServerOptions packsOnly(std::string packsDir) {
    DevServerOptions options;
    options.packsDir = std::move(packsDir);
    return options;
}
}  // namespace

DevServer::DevServer(std::string packsDir, LogLine logLine) : DevServer(packsOnly(std::move(packsDir)), std::move(logLine)) {}

DevServer::DevServer(DevServerOptions options, LogLine logLine)
    : options_(std::move(options)), logLine_(std::move(logLine)), server_(makeServer(options_)) {
    // One request per connection keeps shutdown quick.
    server_->set_keep_alive_max_count(1);
    server_->Post(kConfigPath, [this](const httplib::Request& req, httplib::Response& res) { answerConfig(req, res); });
    server_->Get("/json/", [this](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave("geo", req, res)) res.set_content(options_.geoAnswer, "application/json");
    });
    server_->Get("/config.json", [this](const httplib::Request& req, httplib::Response& res) {
        if (misbehave("test", req, res)) return;
        res.set_content(options_.testDocument.empty() ? options_.configRecord : options_.testDocument,
                        "application/json");
    });
    server_->Get("/levels.json", [this](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave("levels", req, res)) res.set_content(levelsDocument(originOf(req)), "application/json");
    });
    server_->Get(R"(/packs/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!misbehave("levels", req, res)) answerPack(req, res);
    });
    if (!options_.webDir.empty()) {
        server_->Get("/web-settings.json", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Cache-Control", "no-store");
            res.set_content(webSettings(originOf(req)), "application/json");
        });
        server_->Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            answerWebFile("index.html", req, res);
        });
        server_->Get(R"(/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            answerWebFile(req.matches[1], req, res);
        });
    }
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        log(req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(res.status) + " " +
            std::to_string(res.body.size()) + " bytes");
    });
}

DevServer::~DevServer() { stop(); }

bool DevServer::valid() const { return server_->is_valid(); }
bool DevServer::tls() const { return !options_.certFile.empty() && !options_.keyFile.empty(); }

int DevServer::bind(int port) {
    if (!valid()) return port_ = -1;
    const char* host = options_.host.c_str();
    if (port == 0) port_ = server_->bind_to_any_port(host);
    else port_ = server_->bind_to_port(host, port) ? port : -1;
    if (port_ <= 0) port_ = -1;
    return port_;
}

// Returns false at once if bind() has not succeeded; otherwise blocks while serving.
bool DevServer::run() { return port_ > 0 && server_->listen_after_bind(); }

void DevServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag changes under the mutex, so a pause() that is just checking it can't miss the
        // wake-up. Waiting handlers are woken before the server stops, as it could otherwise be
        // held up by a long delay.
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
}

std::string DevServer::baseUrl() const {
    const bool everywhere = options_.host == "0.0.0.0" || options_.host == "::";
    const std::string host = everywhere ? std::string(kLoopback)
                             : options_.host.find(':') != std::string::npos ? "[" + options_.host + "]"
                                                                            : options_.host;
    return std::string(tls() ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

std::string DevServer::originOf(const httplib::Request& req) const {
    const std::string host = req.get_header_value("Host");
    if (!isPlainHost(host)) return baseUrl();
    return std::string(tls() ? "https://" : "http://") + host;
}

std::string DevServer::webSettings(const std::string& origin) const {
    nlohmann::ordered_json settings = {
        {"configServerURL", origin},
        {"geoLookupURL", origin + "/json/"},
        {"JsonUrl", origin + "/config.json"},
        {"levelsURL", origin + "/levels.json"},
    };
    return settings.dump();
}

std::string DevServer::gameSettings(const std::string& caFile) const {
    // ordered_json keeps the keys in the order written here, where plain json would sort them.
    nlohmann::ordered_json settings = {
        {"configServerURL", baseUrl()},
        {"geoLookupURL", baseUrl() + "/json/"},
        {"JsonUrl", baseUrl() + "/config.json"},
        {"levelsURL", baseUrl() + "/levels.json"},
    };
    if (!caFile.empty()) settings["caFile"] = caFile;
    return settings.dump();
}

void DevServer::log(const std::string& line) const {
    if (logLine_) logLine_(line);
}

bool DevServer::pause(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // True means the full time passed, false that the server is stopping. The predicate covers
    // spurious wake-ups and also makes a pause that starts after stop() return immediately.
    return !stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; });
}

bool DevServer::misbehave(const std::string& endpoint, const httplib::Request& req, httplib::Response& res) {
    auto it = options_.faults.find(endpoint);
    if (it == options_.faults.end()) return false;
    const Fault fault = it->second;
    switch (fault.kind) {
        case Fault::Kind::None: return false;
        case Fault::Kind::Status500:
            res.status = 500;
            res.set_content("fault: 500\n", "text/plain");
            return true;
        case Fault::Kind::Garbage:
            res.set_content("<html>this is not what you asked for</html>\n", "text/html");
            return true;
        case Fault::Kind::Slow:
            if (!pause(fault.seconds)) {
                res.status = 503;
                return true;
            }
            return false;
        case Fault::Kind::Hang:
            // Headers go out, then the body stalls: a space every quarter second keeps the
            // stall honest (far below any client's low-speed limit) and finds out within
            // half a second that the client has gone (the write after its reset fails).
            res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                const auto limit = std::chrono::duration<double>(options_.hangLimitSeconds);
                const auto start = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - start < limit) {
                    if (!pause(kHangBeatSeconds) || !sink.write(" ", 1)) return false;
                }
                return false;
            });
            return true;
        case Fault::Kind::Close:
            // Promises a body and hangs up before it: the client sees a cut connection.
            res.set_content_provider(1024, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        case Fault::Kind::Redirect:
            res.set_redirect(fault.location, fault.status);
            return true;
        case Fault::Kind::Echo:
            res.set_content(req.body, "application/json");
            return true;
        case Fault::Kind::Huge:
            res.set_content_provider(kHugeBytes, "application/json",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         static const std::string chunk(kHugeChunk, ' ');
                                         (void)offset;
                                         return sink.write(chunk.data(), std::min(length, chunk.size()));
                                     });
            return true;
    }
    return false;
}

std::string DevServer::maskedBody(const std::string& body) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(body, nullptr, false);
    // Unparseable text is described only by its size, so a secret in malformed input doesn't reach
    // the log.
    if (document.is_discarded() || !document.is_object())
        return "(not a JSON object, " + std::to_string(body.size()) + " bytes)";
    // A null secret stays visible as null, which tells the log's reader that the client sent none.
    if (document.contains("app_secret") && !document["app_secret"].is_null()) document["app_secret"] = kMask;
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DevServer::answerConfig(const httplib::Request& req, httplib::Response& res) {
    log("config request: " + maskedBody(req.body));
    if (!req.has_param("p") || req.get_param_value("p") != kConfigQuery) {
        res.status = 404;
        res.set_content("unknown application\n", "text/plain");
        return;
    }
    if (!options_.secret.empty()) {
        nlohmann::json document = nlohmann::json::parse(req.body, nullptr, false);
        const bool given = document.is_object() && document.contains("app_secret") && document["app_secret"].is_string();
        if (!given || !sameSecret(document["app_secret"].get<std::string>(), options_.secret)) {
            res.status = 403;
            res.set_content("forbidden\n", "text/plain");
            return;
        }
    }
    if (!misbehave("config", req, res)) res.set_content(options_.configRecord, "application/json");
}

void DevServer::answerPack(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // The name is checked before it becomes part of a path. With no separators and no leading dot
    // allowed, it can only name an entry directly in the packs folder.
    if (!isServableName(name)) {
        res.status = 400;
        res.set_content("bad pack name\n", "text/plain");
        return;
    }
    const fs::path path = fs::path(options_.packsDir) / name;
    std::ifstream in(path, std::ios::binary);
    if (!isPlainFile(path) || !in) {
        res.status = 404;
        res.set_content("no such pack\n", "text/plain");
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.set_content(std::move(bytes), "application/zip");
}

std::string DevServer::levelsDocument() const { return levelsDocument(baseUrl()); }

std::string DevServer::levelsDocument(const std::string& origin) const {
    nlohmann::json urls = nlohmann::json::array();
    const std::string base = origin + "/packs/";
    for (const std::string& name : packFileNames(options_.packsDir)) urls.push_back(base + name);
    return nlohmann::json{{"levelURL", urls}}.dump(2) + "\n";
}

bool DevServer::isServableName(const std::string& name) { return endsWith(name, ".zip") && isPlainName(name); }

bool DevServer::isServableWebName(const std::string& name) { return isPlainName(name) && !endsWith(name, ".gz"); }

// The page's files, compressed when the folder has a .gz beside the file and the browser
// takes gzip (as a production host would send them). Never cached: a rebuilt page shows at once.
void DevServer::answerWebFile(const std::string& name, const httplib::Request& req, httplib::Response& res) {
    const fs::path path = fs::path(options_.webDir) / name;
    if (!isServableWebName(name) || !isPlainFile(path)) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    const fs::path packed = fs::path(options_.webDir) / (name + ".gz");
    std::string bytes;
    const bool gzip = acceptsGzip(req) && isPlainFile(packed) && readWhole(packed, bytes);
    if (!gzip && !readWhole(path, bytes)) {
        res.status = 500;
        res.set_content("cannot read the file\n", "text/plain");
        return;
    }
    res.set_header("Cache-Control", "no-cache");
    if (gzip) res.set_header("Content-Encoding", "gzip");
    res.set_content(std::move(bytes), webContentType(name));
}

}  // namespace devserver
