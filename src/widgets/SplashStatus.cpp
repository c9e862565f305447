/*
 * Turns the state of a start-up into what a splash view should show: the title, the last few
 * progress lines with their styles, and whether to offer a retry or error details. It draws
 * nothing itself; colours, sizes and limits come from the splash tokens passed in.
 */
#include "widgets/SplashStatus.h"

#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace veskar {

SplashStatus::SplashStatus(QStringList lines, bool failed, QString error, bool canRetry)
    : m_lines(std::move(lines)), m_failed(failed), m_error(std::move(error)), m_canRetry(canRetry)
{ }

QStringList SplashStatus::displayLines() const
{
    // Keeps the newest lines: with a limit of 3, five lines are cut to the last three.
    return m_lines.size() <= maxShownLines ? m_lines : m_lines.mid(m_lines.size() - maxShownLines);
}

QString SplashStatus::title(const AppLocalizations& texts) const
{
    return m_failed ? texts.initializationFailed() : texts.initializing();
}

QColor SplashStatus::titleColor(const ThemeTokens::Splash& splash) const
{
    return m_failed ? splash.failure : splash.text;
}

SplashStatus::LineRank SplashStatus::lineRank(int index) const
{
    const int last = static_cast<int>(displayLines().size()) - 1;
    if (index == last)
        return LineRank::latest;
    if (index == last - 1)
        return LineRank::previous;
    return LineRank::older;
}

SplashStatus::LineStyle SplashStatus::lineStyle(int index, const ThemeTokens::Splash& splash) const
{
    switch (lineRank(index)) {
    case LineRank::latest:
        return {1.0, splash.latestSize, splash.latestWeight};
    case LineRank::previous:
        return {splash.previousOpacity, splash.previousSize, splash.lineWeight};
    case LineRank::older:
        break;
    }
    return {splash.olderOpacity, splash.olderSize, splash.lineWeight};
}

bool SplashStatus::showsRetry() const
{
    return m_failed && m_canRetry;
}

bool SplashStatus::showsErrorDetails() const
{
    return m_failed && !trimmedError().isEmpty();
}

// Only the width has a fixed cap. A fraction of 0.8 and a maximum of 600 turn a 1000 wide window
// into min(800, 600) = 600.
QSize SplashStatus::errorDialogLimits(const QSize& window, const ThemeTokens::Splash& splash)
{
    return {std::min(static_cast<int>(window.width() * splash.dialogWidthFraction), splash.dialogMaxWidth),
        static_cast<int>(window.height() * splash.dialogHeightFraction)};
}

}  // namespace veskar
