#include "model/FailureText.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

QString CataloguedFailure::text() const
{
    return MessageLookup::apply(appLocalizations().lookupKey(m_key), m_arguments);
}

QString FailureText::of(const std::exception_ptr& failure, const QString& unknownText, Prefix prefix)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const CataloguedFailure& e) {
        return e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        return unknownText;
    }
    return prefix == Prefix::removed ? withoutExceptionPrefix(std::move(text)) : text;
}

QString FailureText::withoutExceptionPrefix(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

QString FailureText::unknownError()
{
    return appLocalizations().failureUnknown();
}

}  // namespace veskar
