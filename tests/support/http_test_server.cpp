#include "support/http_test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "support/temp_dir.h"

namespace testsupport {
namespace {

// A throwaway CA and a server certificate it signed, made once per test process.
struct TlsIdentity {
    TlsIdentity();

    TempDir dir;
    std::string caFile = dir.file("test-ca.pem");
    std::string certFile = dir.file("server.pem");  // server certificate followed by the CA
    std::string keyFile = dir.file("server-key.pem");
};

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test TLS identity: ") + what);
}

KeyPtr makeKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(extension != nullptr, "bad extension");
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, "extension not added");
}

CertPtr makeCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "no certificate");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Wobble tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    check(X509_set_pubkey(cert.get(), key) == 1, "public key not set");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void writePem(const std::string& path, const std::function<bool(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write a PEM file");
    const bool ok = write(file);
    check(std::fclose(file) == 0 && ok, "cannot write a PEM file");
}

const TlsIdentity& tlsIdentity() {
    static const TlsIdentity identity;
    return identity;
}

TlsIdentity::TlsIdentity() {
    KeyPtr caKey = makeKey();
    CertPtr ca = makeCert("Wobble Test CA", caKey.get(), nullptr, nullptr, 1);
    KeyPtr serverKey = makeKey();
    CertPtr server = makeCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);
    writePem(caFile, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; });
    writePem(certFile, [&](FILE* f) { return PEM_write_X509(f, server.get()) == 1 && PEM_write_X509(f, ca.get()) == 1; });
    writePem(keyFile, [&](FILE* f) {
        return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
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
        auto secure = std::make_unique<httplib::SSLServer>(identity.certFile.c_str(), identity.keyFile.c_str());
        if (!secure->is_valid()) throw std::runtime_error("TestHttpServer: TLS set-up failed");
        server_ = std::move(secure);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // One request per connection keeps shutdown quick and request counts plain.
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("TestHttpServer: cannot bind 127.0.0.1");
    // The socket listens already, so clients may connect before the thread accepts.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect once the server runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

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

std::string TestHttpServer::caFile() const { return tls_ ? tlsIdentity().caFile : std::string(); }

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

int TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

int TestHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(received_.size());
}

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

bool TestHttpServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void TestHttpServer::dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        received_.push_back({request.method, request.path, request.target, request.body,
                             headerOrEmpty(request, "Content-Type"), request.headers});
        ++counts_[request.path];
        // HEAD is answered by the GET route, as HTTP servers do.
        const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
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
    return pollUntil(client, [&request] { return request.isDone(); }, limit);
}

}  // namespace testsupport
