/*
 * Creates a short-lived certificate and serves HTTPS with it, so a client process can be tested
 * against a real TLS handshake. The certificate and key travel as PEM text: the server's
 * constructor parses them, while the certificate alone can be written to a file. Connections are
 * handled one at a time on the thread inherited from LoopbackServer, and the shared request
 * counter rises only once a complete request head has been decrypted.
 */
#pragma once

// A small HTTPS server on loopback for the stand-in core's process tests, with a certificate
// made for the test (so the core can be told to trust it through SSL_CERT_FILE).

#include "TestPeers.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <sys/time.h>

#include <fstream>
#include <memory>

namespace veskar::standin::testing {

/// A self-signed certificate for the address 127.0.0.1, with its key, in PEM form.
struct TestCertificate {
    std::string certificate;
    std::string key;

    static TestCertificate make(const std::string& commonName)
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
        if (!key || !cert)
            throw std::runtime_error("cannot make a test certificate");
        // X.509 versions are numbered from zero, so 2 means version 3, which the extensions added
        // below require.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Offsets are seconds from now: the certificate is valid from one hour ago, which
        // tolerates a slightly wrong clock, until 24 hours ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        // The certificate still owns this name, so the entry is added in place and nothing is
        // freed here. It must be added before the name is copied to the issuer, or subject and
        // issuer would differ.
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
            -1, -1, 0);
        X509_set_issuer_name(cert.get(), name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
        for (auto [nid, value] :
            {std::pair{NID_basic_constraints, "critical,CA:TRUE"}, std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(cert.get(), extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers every field set above; a later change
        // would invalidate it.
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
            throw std::runtime_error("cannot sign a test certificate");
        return {pem([&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); }), pem([&](BIO* out) {
                    return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                })};
    }

    void writeCertificate(const std::string& path) const { std::ofstream(path) << certificate; }

private:
    template<typename Write> static std::string pem(Write write)
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
        write(out.get());
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the text is copied out before `out` is
        // released.
        long size = BIO_get_mem_data(out.get(), &data);
        return std::string(data, static_cast<std::size_t>(size));
    }
};

/// An HTTPS server on loopback that answers every request with an empty page; `requests`
/// counts the requests that arrived over a finished handshake.
class TlsPageServer : public LoopbackServer {
public:
    explicit TlsPageServer(const TestCertificate& identity) : m_context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free)
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> certIn(
            BIO_new_mem_buf(identity.certificate.data(), static_cast<int>(identity.certificate.size())), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> keyIn(
            BIO_new_mem_buf(identity.key.data(), static_cast<int>(identity.key.size())), BIO_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(certIn.get(), nullptr, nullptr, nullptr),
            X509_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
            PEM_read_bio_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
        if (!m_context || SSL_CTX_use_certificate(m_context.get(), cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(m_context.get(), key.get()) != 1)
            throw std::runtime_error("cannot set up the test TLS server");
        // The thread starts only after the context is complete, since answer() uses it for every
        // connection.
        start([this](int client) { answer(client); });
    }
    // Stopping here joins the thread before m_context is destroyed, as members are released after
    // this body.
    ~TlsPageServer() { stop(); }

private:
    void answer(int client)
    {
        // 10000 ms / 1000 gives a limit of 10 seconds on each blocking receive, in the handshake
        // as well. Polling the socket instead could miss decrypted bytes that OpenSSL already
        // holds.
        timeval limit{static_cast<time_t>(kPeerTimeout.count() / 1000), 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(m_context.get()), SSL_free);
        SSL_set_fd(tls.get(), client);
        // A failed handshake, such as a client refusing the certificate, ends here and leaves the
        // counter unchanged.
        if (SSL_accept(tls.get()) != 1)
            return;
        std::string head;
        char chunk[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            int n = SSL_read(tls.get(), chunk, sizeof chunk);
            if (n <= 0)
                return;
            head.append(chunk, static_cast<std::size_t>(n));
        }
        // Counted before the reply goes out, so a client that has received the reply finds itself
        // included.
        ++m_requests;
        std::string answer = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SSL_write(tls.get(), answer.data(), static_cast<int>(answer.size()));
        SSL_shutdown(tls.get());
    }

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_context;
};

}  // namespace veskar::standin::testing
