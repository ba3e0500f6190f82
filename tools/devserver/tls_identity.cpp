/*
 * Makes two fresh P-256 keys and two certificates, a self-signed CA and a server certificate
 * signed by it, and writes them as PEM files. Helpers report trouble by throwing Failure through
 * check(); makeTlsIdentity turns that into false and a message, while the smart pointers free the
 * OpenSSL objects on the way out. The CA must be complete before the server certificate is made,
 * since its name, key identifier and key all go into it. The CA's private key stays in memory and
 * is gone when the call returns.
 */
#include "tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace devserver {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

// A type of its own, so the catch in makeTlsIdentity takes only failures raised by check().
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check(bool ok, const char* what) {
    if (!ok) throw Failure(what);
}

KeyPtr makeKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

// `value` uses OpenSSL's configuration syntax. The context supplies the certificates from which
// values such as "hash" and "keyid" are computed, so their keys must be set beforehand.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(extension != nullptr, "bad extension");
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so ours is freed either way, and before the check that may
    // throw.
    X509_EXTENSION_free(extension);
    check(added, "extension not added");
}

// A null `issuer` makes a self-signed CA; otherwise the result is a server certificate signed with
// `issuerKey`.
CertPtr makeCert(const std::string& organisation, const char* commonName, EVP_PKEY* key, X509* issuer,
                 EVP_PKEY* issuerKey, long serial) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "no certificate");
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates a client clock running slightly behind, until 30
    // days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(organisation.c_str()),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Must precede the extensions, as the subject key identifier is a hash of this key.
    check(X509_set_pubkey(cert.get(), key) == 1, "public key not set");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the address they connect to against these entries, so both spellings of
        // the local host are listed.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Comes last because the signature covers everything set above.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void writePem(const std::string& path, bool secret, const std::function<bool(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write a PEM file");
    // The private key is for this user only.
    if (secret) ::chmod(path.c_str(), 0600);
    const bool ok = write(file);
    // fclose stands first so that the file is closed even after a failed write; its result also
    // reveals errors in flushing the buffer.
    check(std::fclose(file) == 0 && ok, "cannot write a PEM file");
}

}  // namespace

// `out` is assigned only after all three files are written. On failure, files already written stay
// in `dir` for the caller to remove.
bool makeTlsIdentity(const std::string& dir, const std::string& organisation, TlsFiles& out, std::string& error) {
    TlsFiles files{dir + "/ca.pem", dir + "/server.pem", dir + "/server-key.pem"};
    try {
        KeyPtr caKey = makeKey();
        CertPtr ca = makeCert(organisation, (organisation + " CA").c_str(), caKey.get(), nullptr, nullptr, 1);
        KeyPtr serverKey = makeKey();
        // The serial differs from the CA's, as both certificates carry the same issuer name.
        CertPtr server = makeCert(organisation, "127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);
        writePem(files.caFile, false, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; });
        // The server's own certificate goes first, followed by its issuer, the order in which TLS
        // sends a chain.
        writePem(files.certFile, false,
                 [&](FILE* f) { return PEM_write_X509(f, server.get()) == 1 && PEM_write_X509(f, ca.get()) == 1; });
        writePem(files.keyFile, true, [&](FILE* f) {
            return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        });
    } catch (const Failure& e) {
        error = std::string("TLS identity: ") + e.what();
        return false;
    }
    out = std::move(files);
    return true;
}

}  // namespace devserver
