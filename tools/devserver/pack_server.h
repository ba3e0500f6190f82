#pragma once
// The development server behind `wobble-devserver`: serves a folder of level packs to the
// game on 127.0.0.1 only. GET /levels.json lists every .zip in the folder (sorted) as a
// pack list document {"levelURL": [...]}; GET /packs/<file>.zip sends one of them. File
// names come from the request, so only plain names of the folder's own zips are served.
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

class PackServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    // `logLine` hears one line per request; may be empty.
    PackServer(std::string packsDir, LogLine logLine);
    ~PackServer();
    PackServer(const PackServer&) = delete;
    PackServer& operator=(const PackServer&) = delete;

    // Binds 127.0.0.1:`port` (0 picks a free port). The bound port, or -1 when it failed.
    int bind(int port);
    // Serves until stop(); call after a successful bind(), from any thread.
    bool run();
    // Safe to call from another thread, before or while run() is serving.
    void stop();
    int port() const { return port_; }

    // The pack list document for the folder as it is now.
    std::string levelsDocument() const;

    // A name the server will send from the folder: [A-Za-z0-9_.-] only, ending ".zip",
    // not starting with '.'.
    static bool isServableName(const std::string& name);

private:
    std::string packsDir_;
    LogLine logLine_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
};

}  // namespace devserver
