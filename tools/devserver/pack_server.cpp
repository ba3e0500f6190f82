/*
 * Serves the zips of one folder over plain HTTP on the loopback address. The constructor registers
 * the routes, bind() fixes the port and run() then blocks, answering requests until stop(). The
 * pack list and the downloads apply the same two checks, a plain name and a regular file, so the
 * list offers nothing that a download would refuse by name or type. The folder is read anew for
 * each request. Bind before asking for the list, because its URLs contain the bound port.
 */
#include "pack_server.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHost = "127.0.0.1";

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Regular files only: a symlink in the folder could point anywhere on the machine.
bool isPlainFile(const fs::path& path) {
    // symlink_status looks at the link itself instead of following it. A missing file or an error
    // gives another type, hence false.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// Directory order is unspecified, so the names are sorted to keep the list stable. A folder that
// cannot be read gives an empty list, not an exception.
std::vector<std::string> packFileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (PackServer::isServableName(name) && isPlainFile(it->path())) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

PackServer::PackServer(std::string packsDir, LogLine logLine)
    : packsDir_(std::move(packsDir)), logLine_(std::move(logLine)), server_(std::make_unique<httplib::Server>()) {
    server_->Get("/levels.json", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(levelsDocument(), "application/json");
    });
    // The pattern also captures slashes, so the name check does the filtering: "/packs/a/b.zip"
    // yields "a/b.zip" and gets 400.
    server_->Get(R"(/packs/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!isServableName(name)) {
            res.status = 400;
            res.set_content("bad pack name\n", "text/plain");
            return;
        }
        // Joined only after the check: an absolute right-hand side would replace packsDir_
        // altogether.
        const fs::path path = fs::path(packsDir_) / name;
        std::ifstream in(path, std::ios::binary);
        if (!isPlainFile(path) || !in) {
            res.status = 404;
            res.set_content("no such pack\n", "text/plain");
            return;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(std::move(bytes), "application/zip");
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (!logLine_) return;
        logLine_(req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(res.status) + " " +
                 std::to_string(res.body.size()) + " bytes");
    });
}

PackServer::~PackServer() { stop(); }

int PackServer::bind(int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port(kHost);
    } else {
        // bind_to_port only reports success, so the requested port is returned in its place; the
        // other call returns the port itself.
        port_ = server_->bind_to_port(kHost, port) ? port : -1;
    }
    if (port_ <= 0) port_ = -1;
    return port_;
}

bool PackServer::run() { return port_ > 0 && server_->listen_after_bind(); }

void PackServer::stop() { server_->stop(); }

std::string PackServer::levelsDocument() const {
    // Starts as an explicit array so that an empty folder gives [] and not null.
    nlohmann::json urls = nlohmann::json::array();
    const std::string base = "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/packs/";
    for (const std::string& name : packFileNames(packsDir_)) urls.push_back(base + name);
    return nlohmann::json{{"levelURL", urls}}.dump(2) + "\n";
}

// Without '/' in the permitted set a name cannot leave the folder. The permitted characters also
// need no URL escaping, so levelsDocument() can append names as they are.
bool PackServer::isServableName(const std::string& name) {
    if (name.empty() || name.front() == '.' || !endsWith(name, ".zip") || name.size() > 255) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

}  // namespace devserver
