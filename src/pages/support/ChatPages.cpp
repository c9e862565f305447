/*
 * Builds the two chat pages as complete HTML texts, with the caller's values already written into
 * their scripts. A builder first turns the metadata into JSON, then joins fixed script pieces with
 * literals, and frame wraps the result in the document and the shared reporting functions. Values
 * pass through literal, which serialises and then escapes them; a new value in a script must take
 * the same way. Inside the page one flag, loaded, is shared by the success, error and timeout
 * paths, so that the chat is reported as loaded at most once.
 */
#include "pages/support/ChatPages.h"

#include "pages/support/ChatWebView.h"

#include <nlohmann/json.hpp>

namespace veskar {

namespace {

using OrderedJson = nlohmann::ordered_json;

OrderedJson jsonOf(const QString& text)
{
    return text.toStdString();
}

// Keeps a number a JSON number: 7 is written as 7, not as "7". The frame-mode page passes its
// metadata on this way, while the other page first makes text of it with textOf.
OrderedJson jsonOf(const ChatMetadataValue& value)
{
    if (const auto* number = std::get_if<qint64>(&value)) {
        return *number;
    }
    return jsonOf(std::get<QString>(value));
}

QString textOf(const ChatMetadataValue& value)
{
    if (const auto* number = std::get_if<qint64>(&value)) {
        return QString::number(*number);
    }
    return std::get<QString>(value);
}

// Characters that would end a script element, open a comment, or end a line inside a string
// in older script engines; JSON allows each as an escape.
QString escapeForScript(const QString& json)
{
    QString out;
    out.reserve(json.size());
    for (const QChar c : json) {
        switch (c.unicode()) {
        case u'<':
            out += QStringLiteral("\\u003c");
            break;
        case u'>':
            out += QStringLiteral("\\u003e");
            break;
        case u'&':
            out += QStringLiteral("\\u0026");
            break;
        case 0x2028:
            out += QStringLiteral("\\u2028");
            break;
        case 0x2029:
            out += QStringLiteral("\\u2029");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString literal(const OrderedJson& value)
{
    // The arguments ask for compact output with non-ASCII text kept as it is. The replace handler
    // puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return escapeForScript(QString::fromStdString(value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace)));
}

QString frame(const QString& body, const QString& script)
{
    // The body comes before the script element, so its elements exist when the script runs. The
    // page's own script is placed inside the same function as the helpers, which is how it reaches
    // reportLoaded, reportError and appendScript without making them global. callHandler does
    // nothing when the bridge is absent, so a report made then is lost rather than thrown as an
    // error.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, maximum-scale=1\">"
               "<link rel=\"icon\" href=\"data:,\">"
               "<style>html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;background:#fff;}</style>"
               "</head><body>") +
        body +
        QStringLiteral("<script>\n(function () {\nvar loaded = false;\n"
                       "function callHandler(name, arg) {\n"
                       "  try { var b = window.") +
        QString::fromLatin1(chatmodule::kBridgeName) +
        QStringLiteral(
            "; if (b && typeof b.call === 'function') { b.call(name, arg); } } catch (e) {}\n}\n"
            "function reportLoaded() { if (loaded) { return; } loaded = true; callHandler('onLoad'); }\n"
            // An error ends this page's part: its later timed report must not pass for a load.
            "function reportError(text) { loaded = true; callHandler('onError', text); }\n"
            "function appendScript(src, onload, onerror) {\n"
            "  var s = document.createElement('script'); s.async = true; s.src = src;\n"
            "  s.onload = onload; s.onerror = onerror;\n"
            "  var head = document.getElementsByTagName('head')[0]; if (head) { head.appendChild(s); }\n}\n") +
        script + QStringLiteral("})();\n</script></body></html>\n");
}

}  // namespace

QString ChatPages::scriptLiteral(const QString& text)
{
    return literal(jsonOf(text));
}

QString ChatPages::buildCrispWebHtml(const QString& email, const QString& nickname, const ChatMetadata& metadata,
    const std::optional<QString>& tokenId, const QString& websiteId, const QString& scriptUrl,
    std::chrono::milliseconds loadFallback)
{
    // Starts as an array, since a default JSON value would be written as null when there is no
    // metadata. Each entry becomes a pair of texts in the metadata's order: a key "plan" with the
    // number 7 gives [["plan","7"]].
    OrderedJson session = OrderedJson::array();
    for (const auto& [key, value] : metadata) {
        session.push_back(OrderedJson::array({jsonOf(key), jsonOf(textOf(value))}));
    }
    // The globals and the queue $crisp must stand before appendScript, as the vendor's script
    // reads them when it runs. A missing token is written as null, while an empty email or
    // nickname is written as "" and then skipped by the page's own test. The timer starts without
    // waiting for the script; whichever report comes first sets loaded, and the timer's call then
    // does nothing.
    const QString script =
        QStringLiteral("window.CRISP_RUNTIME_CONFIG = {lock_maximized: true, cross_origin_cookies: true, "
                       "session_merge: true};\nwindow.$crisp = [];\nwindow.CRISP_WEBSITE_ID = ") +
        literal(jsonOf(websiteId)) + QStringLiteral(";\nwindow.CRISP_TOKEN_ID = ") +
        (tokenId ? literal(jsonOf(*tokenId)) : QStringLiteral("null")) + QStringLiteral(";\nvar email = ") +
        literal(jsonOf(email)) + QStringLiteral(";\nvar nickname = ") + literal(jsonOf(nickname)) +
        QStringLiteral(";\nvar sessionData = ") + literal(session) + QStringLiteral(";\nappendScript(") +
        literal(jsonOf(scriptUrl)) +
        QStringLiteral(", function () {\n"
                       "  try {\n"
                       "    if (email) { window.$crisp.push(['set', 'user:email', [email]]); }\n"
                       "    if (nickname) { window.$crisp.push(['set', 'user:nickname', [nickname]]); }\n"
                       "    window.$crisp.push(['set', 'session:data', [sessionData]]);\n"
                       "    reportLoaded();\n"
                       "  } catch (e) { reportError((e && e.message) || 'Crisp init failed'); }\n"
                       "}, function () { reportError('Crisp script load failed'); });\n"
                       "setTimeout(reportLoaded, ") +
        QString::number(loadFallback.count()) + QStringLiteral(");\n");
    return frame(QString(), script);
}

QString ChatPages::buildChatraWebHtml(const QString& chatraId, const std::optional<QString>& clientId,
    const ChatMetadata& metadata, const QString& scriptUrl, std::chrono::milliseconds loadFallback)
{
    // An object from the start, so that empty metadata is written as {} and not null. Were a key
    // to come twice, its last value would stay.
    OrderedJson integration = OrderedJson::object();
    for (const auto& [key, value] : metadata) {
        integration[key.toStdString()] = jsonOf(value);
    }
    QString script = QStringLiteral("window.ChatraSetup = {mode: 'frame', injectTo: 'chatra-wrapper'};\n");
    // A blank id leaves clientId unset instead of passing an empty one; " ab " is passed as "ab".
    if (clientId && !clientId->trimmed().isEmpty()) {
        script += QStringLiteral("window.ChatraSetup.clientId = ") + literal(jsonOf(clientId->trimmed())) +
            QStringLiteral(";\n");
    }
    // The stub function queues calls made before the vendor's script has arrived. Loading is
    // reported by whichever comes first: the script's onload, an iframe appearing in the wrapper,
    // or the timeout. The watch part waits for DOMContentLoaded if the document is still being
    // parsed, so here the timeout counts from that moment.
    script += QStringLiteral("window.ChatraIntegration = ") + literal(integration) +
        QStringLiteral(";\nwindow.ChatraID = ") + literal(jsonOf(chatraId)) +
        QStringLiteral(
            ";\nif (!window.Chatra) {\n"
            "  window.Chatra = function () { (window.Chatra.q = window.Chatra.q || []).push(arguments); };\n}\n"
            "appendScript(") +
        literal(jsonOf(scriptUrl)) +
        QStringLiteral(
            ", function () { reportLoaded(); }, function () { reportError('Chatra script load failed'); });\n"
            "function watch() {\n"
            "  var wrapper = document.getElementById('chatra-wrapper');\n"
            "  if (!wrapper) { reportLoaded(); return; }\n"
            "  var observer = new MutationObserver(function () {\n"
            "    if (wrapper.querySelector('iframe')) { reportLoaded(); observer.disconnect(); }\n"
            "  });\n"
            "  observer.observe(wrapper, {childList: true, subtree: true});\n"
            "  setTimeout(reportLoaded, ") +
        QString::number(loadFallback.count()) +
        QStringLiteral(
            ");\n"
            "}\n"
            "if (document.readyState === 'loading') { document.addEventListener('DOMContentLoaded', watch); }"
            " else { watch(); }\n");
    // The id must match the injectTo value and the lookup in watch; without the element, watch
    // would report the chat loaded at once.
    return frame(QStringLiteral("<div id=\"chatra-wrapper\" style=\"width:100%;height:100%\"></div>"), script);
}

}  // namespace veskar
