#include "widgets/SplashStatus.h"

#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace veskar {

SplashStatus::SplashStatus(QStringList lines, bool failed, QString error, bool hasRetry)
    : m_lines(std::move(lines)), m_failed(failed), m_error(std::move(error)), m_hasRetry(hasRetry)
{
}

QStringList SplashStatus::displayLines() const
{
    return m_lines.size() <= maxShownLines ? m_lines : m_lines.mid(m_lines.size() - maxShownLines);
}

QString SplashStatus::title(const AppLocalizations& texts) const
{
    return m_failed ? texts.initializationFailed() : texts.initializing();
}

QColor SplashStatus::titleColor() const
{
    return m_failed ? QColor(0xFF, 0x52, 0x52) : QColor(Qt::white);
}

SplashStatus::LineStyle SplashStatus::lineStyle(int index) const
{
    const int last = static_cast<int>(displayLines().size()) - 1;
    if (index == last)
        return {1.0, 15, 600};
    if (index == last - 1)
        return {0.55, 12, 400};
    return {0.35, 11, 400};
}

bool SplashStatus::showsRetry() const
{
    return m_failed && m_hasRetry;
}

bool SplashStatus::showsErrorDetails() const
{
    return m_failed && !trimmedError().isEmpty();
}

QSize SplashStatus::errorDialogLimits(const QSize& window)
{
    return {std::min(static_cast<int>(window.width() * 0.9), 640), static_cast<int>(window.height() * 0.6)};
}

}  // namespace veskar
