// The gateway envelope's opener and the reply check of the panel client: a reply as a gateway
// host sends it, in the clear or sealed with the client's key, must open to a value or fail
// with a gateway error, and the reply check must give a result or a failure text.
#include "model/BoundedJson.h"
#include "panel/ApiService.h"
#include "panel/GatewayCrypto.h"
#include "panel/SecureGateway.h"

#include "FuzzQt.h"
#include "support/AwaitTask.h"

namespace {

QCoro::Task<qint64> noOffset()
{
    co_return 0;
}

/// Reads the reply body as the panel client's HTTP layer would hand it over.
veskar::ResponseData bodyOf(std::string_view text)
{
    veskar::ResponseData data;
    data.json = veskar::json::parseBoundedOrDiscarded<veskar::Json>(text);
    if (data.json.is_discarded()) {
        data.json = nullptr;
        data.kind = veskar::ResponseData::Kind::text;
        data.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
    } else {
        data.kind = veskar::ResponseData::Kind::json;
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veskar;
    fuzz::ensureApplication();
    static SecureGateway gateway(noOffset);

    std::string_view input = fuzz::view(data, size);
    const unsigned mode = fuzz::takeChoice(input, 4);
    HttpResponse response;
    response.statusCode = 200;
    response.request.gateway.responseAsBytes = mode == 3;
    if (mode == 0) {
        // Headers and body as given: "nonce header\n--\nbody".
        const std::string_view nonce = fuzz::takeField(input);
        response.headers = {{"X-Response-Encrypted", "1"}, {"X-Response-Nonce", fuzz::bytes(nonce)}};
        response.data = bodyOf(input);
    } else {
        // Content sealed with the client's key: "content type\n--\nplain content".
        const std::string_view contentType = fuzz::takeField(input);
        const QByteArray nonce(12, 'n');
        const auto sealed = gatewaycrypto::aesGcmEncrypt(gateway.encryptionKey(), nonce, {}, fuzz::bytes(input));
        Json body = Json::object();
        body["ciphertext"] = gatewaycrypto::base64UrlEncode(sealed.ciphertext).toStdString();
        body["tag"] = gatewaycrypto::base64UrlEncode(mode == 2 ? sealed.tag.left(8) : sealed.tag).toStdString();
        body["contentType"] = std::string(contentType);
        response.headers = {{"x-response-encrypted", ""}, {"x-response-nonce", gatewaycrypto::base64UrlEncode(nonce)}};
        response.data.kind = ResponseData::Kind::json;
        response.data.json = body;
    }
    try {
        awaitTask(gateway.onResponse(response));
    } catch (const HttpError&) {
        return 0;  // an envelope that does not open is a gateway error
    }
    try {
        ApiService::ensureSuccess(response);
    } catch (const std::exception&) {
        // the reply check's failure text
    }
    return 0;
}
