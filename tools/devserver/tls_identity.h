#pragma once
// A throwaway certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made with OpenSSL. A game (or test client) that trusts the CA file talks to
// the server over verified HTTPS without touching the system's trust store.
#include <string>

namespace devserver {

struct TlsFiles {
    std::string caFile;    // the CA certificate (PEM): what a client trusts
    std::string certFile;  // the server certificate followed by the CA (PEM)
    std::string keyFile;   // the server's private key (PEM)
};

// Writes ca.pem, server.pem and server-key.pem into the existing folder `dir`.
// False with `error` set when a step fails.
bool makeTlsIdentity(const std::string& dir, const std::string& organisation, TlsFiles& out, std::string& error);

}  // namespace devserver
