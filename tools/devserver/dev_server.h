#pragma once
// The development server behind `wobble-devserver`: one process on 127.0.0.1 that answers
// everything the game asks for at start.
//   POST /game/api.php?p=kavroWobble  the configuration record (from a file); with a
//                                     secret set, a request whose app_secret differs gets 403
//   GET  /json/                       a geo-lookup answer
//   GET  /config.json                 the test-mode configuration document
//   GET  /levels.json                 the pack list: every .zip of the packs folder, sorted
//   GET  /packs/<file>.zip            one pack (plain names of the folder's own zips only)
//   GET  /  and /<file>               with a web folder: the game's page and its files, and
//                                     /web-settings.json, the settings that point the page here
// Over HTTP, or HTTPS with a given certificate. Each endpoint can be told to misbehave
// (faults) so that the game's failure paths can be tried and watched.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

// How one endpoint misbehaves.
struct Fault {
    enum class Kind { None, Status500, Garbage, Slow, Hang, Close, Huge, Redirect, Echo };
    Kind kind = Kind::None;
    double seconds = 0;    // Slow: the delay before the normal answer
    int status = 0;        // Redirect: 301, 302, 303, 307 or 308
    std::string location;  // Redirect: where to (an absolute URL or a path)

    // "500", "garbage", "slow:SECONDS", "hang", "close", "huge", "redirect:CODE:URL" or
    // "echo" (200 with the request's own body). False on anything else.
    static bool parse(const std::string& text, Fault& out);
};

struct DevServerOptions {
    std::string packsDir = ".";
    std::string configRecord;  // body of the configuration answer (JSON text)
    std::string geoAnswer;     // body of the geo-lookup answer
    std::string testDocument;  // body of /config.json; empty: the configuration record
    std::string secret;        // empty: any app_secret is accepted
    std::string certFile;      // both set: HTTPS
    std::string keyFile;
    // Where to listen: loopback unless told otherwise (another address lets a phone on the
    // same network in).
    std::string host = "127.0.0.1";
    // The browser build's folder (index.html, wobble.js, ...); empty: no page is served.
    std::string webDir;
    // By endpoint: "config" (the POST), "geo", "test" (/config.json), "levels" (list and packs).
    std::map<std::string, Fault> faults;
    // A hanging answer gives up after this long even when the client stays.
    double hangLimitSeconds = 60;
};

class DevServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    // `logLine` hears one line per request (and per configuration request its body, with
    // the secret masked); may be empty.
    DevServer(DevServerOptions options, LogLine logLine);
    DevServer(std::string packsDir, LogLine logLine);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // False when the TLS certificate or key could not be used.
    bool valid() const;
    // Binds 127.0.0.1:`port` (0 picks a free port). The bound port, or -1 when it failed.
    int bind(int port);
    // Serves until stop(); call after a successful bind(), from any thread.
    bool run();
    // Safe to call from another thread, before or while run() is serving; ends slow and
    // hanging answers at once.
    void stop();
    int port() const { return port_; }
    bool tls() const;
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" (the listening address; loopback
    // when listening on every address).
    std::string baseUrl() const;
    // The settings that point a game at this server (caFile: the CA a client must trust).
    std::string gameSettings(const std::string& caFile) const;

    // The pack list document for the folder as it is now; its pack URLs start with `origin`
    // (default: baseUrl()).
    std::string levelsDocument() const;
    std::string levelsDocument(const std::string& origin) const;
    // The settings for the page: the same endpoints on the origin the browser used.
    std::string webSettings(const std::string& origin) const;

    // A name the server will send from the folder: [A-Za-z0-9_.-] only, ending ".zip",
    // not starting with '.'.
    static bool isServableName(const std::string& name);
    // A page file the server will send from the web folder: [A-Za-z0-9_.-], not starting with '.'.
    static bool isServableWebName(const std::string& name);
    // The origin a request came to ("https://" + its Host), when the Host is a plain host[:port];
    // baseUrl() otherwise.
    std::string originOf(const httplib::Request& req) const;
    // The request body as logged: the app_secret value replaced by "***".
    static std::string maskedBody(const std::string& body);
    static constexpr const char* kEndpoints[] = {"config", "geo", "test", "levels"};

private:
    void log(const std::string& line) const;
    // Applies the endpoint's fault; true when it answered (the normal answer is skipped).
    bool misbehave(const std::string& endpoint, const httplib::Request& req, httplib::Response& res);
    // Waits up to `seconds`; false once the server is stopping.
    bool pause(double seconds);
    void answerConfig(const httplib::Request& req, httplib::Response& res);
    void answerPack(const httplib::Request& req, httplib::Response& res);
    void answerWebFile(const std::string& name, const httplib::Request& req, httplib::Response& res);

    DevServerOptions options_;
    LogLine logLine_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

}  // namespace devserver
