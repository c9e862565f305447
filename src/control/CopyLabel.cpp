#include "control/CopyLabel.h"

#include <QRegularExpression>

namespace veskar {

namespace CopyLabel {

QString forCopy(const QString& label)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*)\\((\\d+)\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = numbered.match(label);
    if (!m.hasMatch()) {
        return label + QStringLiteral("(1)");
    }
    // Digits are counted up as text, so a number of any length carries over correctly.
    QString digits = m.captured(2);
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) {
        digits.remove(0, 1);
    }
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0) {
        digits.prepend(QLatin1Char('1'));
    } else {
        digits[i] = QChar(digits[i].unicode() + 1);
    }
    return m.captured(1) + QLatin1Char('(') + digits + QLatin1Char(')');
}

}  // namespace CopyLabel

}  // namespace veskar
