/*
 * Turns a caught exception into text for the user, either at once as a QString or as a ShownText,
 * which keeps the catalogue key and arguments and looks the message up whenever text() is called.
 * Both ways rethrow the exception and sort it by type: a catalogued failure uses the catalogue,
 * another std::exception its what() text, and anything else the caller's text for the unknown. The
 * exception pointer must not be null, since rethrowing a null one is undefined.
 */
#include "model/FailureText.h"

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"

namespace veskar {

QString CataloguedFailure::text() const
{
    return ShownText::catalogued(m_key, m_arguments).text();
}

// The base class is initialised before the members, so heading and reason are still whole when the
// message is joined and are moved from only afterwards. "Login" and "expired" give "Login:
// expired"; if either is empty, the other stands alone without the colon.
PanelError::PanelError(QString heading, QString reason)
    : std::runtime_error((heading.isEmpty() ? reason
              : reason.isEmpty()            ? heading
                                            : heading + QStringLiteral(": ") + reason)
                             .toStdString()),
      m_heading(std::move(heading)), m_reason(std::move(reason)), m_text(QString::fromStdString(what()))
{ }

QString FailureText::of(const std::exception_ptr& failure, const QString& unknownText, Prefix prefix)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const CataloguedFailure& e) {
        // Returns at once, so prefix removal never touches a catalogued message.
        return e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        return unknownText;
    }
    return prefix == Prefix::removed ? withoutExceptionPrefix(std::move(text)) : text;
}

ShownText ShownText::catalogued(QString key, MessageArguments arguments)
{
    ShownText shown;
    shown.m_key = std::move(key);
    shown.m_arguments = std::move(arguments);
    return shown;
}

ShownText ShownText::of(const std::exception_ptr& failure, ShownText unknown, FailureText::Prefix prefix)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const CataloguedFailure& e) {
        // Keeps the key, not the finished text, so the message can follow a later change of
        // language.
        return catalogued(e.key(), e.arguments());
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        return unknown;
    }
    return prefix == FailureText::Prefix::removed ? FailureText::withoutExceptionPrefix(std::move(text)) : text;
}

QString ShownText::text() const
{
    // No key marks a plain text, which is shown as it is in every language.
    if (m_key.isEmpty()) {
        return m_plain;
    }
    // The English text stands in where the current language lacks the key or none is loaded,
    // as it does for the accessors; the count among the arguments picks the plural form.
    CatalogueRuntime& runtime = CatalogueRuntime::instance();
    // The key itself is passed as the English text when the English catalogue is not loaded or
    // lacks the message.
    QString english = m_key;
    if (const MessageLookup* catalogue = runtime.findExact(QStringLiteral("en"))) {
        if (const QString* message = catalogue->message(m_key)) {
            english = *message;
        }
    }
    return runtime.lookup(m_key, english, m_arguments);
}

std::optional<QString> textOf(const std::optional<ShownText>& shown)
{
    if (!shown) {
        return std::nullopt;
    }
    return shown->text();
}

QString FailureText::withoutExceptionPrefix(QString text)
{
    // Takes out every occurrence: "Exception: a: Exception: b" becomes "a: b".
    return text.remove(QStringLiteral("Exception: "));
}

QString FailureText::shown(const std::exception_ptr& failure, Heading heading, Prefix prefix)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PanelError& e) {
        // For Heading::screen the reason goes out alone; otherwise the joined text includes the
        // heading.
        const QString& text = heading == Heading::screen ? e.reason() : e.text();
        return prefix == Prefix::removed ? withoutExceptionPrefix(text) : text;
    } catch (...) {
        // Hands on the exception being handled, so that of() can sort it by the remaining types.
        return of(std::current_exception(), unknownError(), prefix);
    }
}

QString FailureText::unknownError()
{
    return appLocalizations().failureUnknown();
}

}  // namespace veskar
