/*
 * Helpers for tests that drive panel operations against a stub server. One waits for an operation
 * and reduces its outcome to a text that can be compared; the other undoes the gateway's
 * encryption on a request the stub received, so a test can look at the document inside.
 */
#pragma once

#include "fakes/StubHttpServer.h"
#include "panel/GatewayCrypto.h"
#include "panel/HttpTypes.h"
#include "panel/PanelJson.h"
#include "support/AwaitTask.h"

#include <QString>

#include <exception>

namespace veskar::test {

/// The failure text of a panel operation, "(no failure)" when it succeeded.
template<typename T> QString failureOf(QCoro::Task<T> task)
{
    // A PanelError gives its own text, while another standard exception is marked with "other: ",
    // so a test expecting a panel message cannot match it by chance.
    try {
        awaitTask(std::move(task));
    } catch (const PanelError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no failure)");
}

/// Opens a sealed request with the given encryption key; the inner document or null.
inline Json openSealed(const StubRequest& request, const QByteArray& encKey)
{
    try {
        const Json body = Json::parse(request.body.toStdString());
        const auto random = gatewaycrypto::base64UrlDecode(request.header("X-Nonce"));
        const auto ct =
            gatewaycrypto::base64UrlDecode(QByteArray::fromStdString(body.at("ciphertext").get<std::string>()));
        const auto tag = gatewaycrypto::base64UrlDecode(QByteArray::fromStdString(body.at("tag").get<std::string>()));
        QByteArray aad(8, '\0');
        auto ts = static_cast<quint64>(request.header("X-Timestamp").toLongLong());
        // Writes the timestamp as eight bytes, highest first: 258 ends in the bytes 1 and 2. The
        // whole decoded X-Nonce value follows it, while the cipher's nonce is only its first 12
        // bytes. Both must match what the sender used, or the tag check fails and null is
        // returned.
        for (int i = 7; i >= 0; --i) {
            aad[i] = char(ts & 0xff);
            ts >>= 8;
        }
        aad += *random;
        const auto plain = gatewaycrypto::aesGcmDecrypt(encKey, random->left(12), aad, *ct, *tag);
        return plain ? Json::parse(plain->toStdString()) : Json();
    } catch (const std::exception&) {
        return Json();
    }
}

}  // namespace veskar::test
