#pragma once

#include "widgets/ThemeTokens.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace veskar {

class AppLocalizations;

/// What the start-up screen's status panel shows for a state: the title, the last lines
/// with their fading, and which buttons appear. No widgets: SplashStatusPanel draws it.
class SplashStatus {
public:
    /// The place of a shown line: the newest, the one before it, or an older one.
    enum class LineRank { latest, previous, older };
    struct LineStyle {
        double opacity;  // of the text colour
        int fontSize;
        int weight;
        bool operator==(const LineStyle&) const = default;
    };
    static constexpr int maxShownLines = 3;

    SplashStatus() = default;
    SplashStatus(QStringList lines, bool failed, QString error, bool canRetry);

    const QStringList& lines() const { return m_lines; }
    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }
    bool canRetry() const { return m_canRetry; }

    /// All lines when there are at most three, else the last three.
    QStringList displayLines() const;
    /// The title: "Initialization failed" after a failure, else "Initializing".
    QString title(const AppLocalizations& texts) const;
    /// The red accent after a failure, else the splash text colour.
    QColor titleColor(const ThemeTokens::Splash& splash) const;
    LineRank lineRank(int index) const;
    /// The style of shown line i (0 = oldest shown).
    LineStyle lineStyle(int index, const ThemeTokens::Splash& splash) const;
    bool showsRetry() const;
    bool showsErrorDetails() const;
    bool showsButtons() const { return showsRetry() || showsErrorDetails(); }
    QString trimmedError() const { return m_error.trimmed(); }
    /// The largest size of the error-details dialog in a window of the given size.
    static QSize errorDialogLimits(const QSize& window, const ThemeTokens::Splash& splash);

    bool operator==(const SplashStatus&) const = default;

private:
    QStringList m_lines;
    bool m_failed = false;
    QString m_error;
    bool m_canRetry = false;
};

}  // namespace veskar
