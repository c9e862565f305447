#include "model/FailureText.h"

namespace veskar {

QString FailureText::of(const std::exception_ptr& failure, const QString& unknownText, Prefix prefix)
{
    QString text;
    try {
        std::rethrow_exception(failure);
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
    return QStringLiteral("unknown error");
}

}  // namespace veskar
