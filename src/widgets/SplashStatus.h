#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace veskar {

class AppLocalizations;

/// What the start-up screen's status panel shows for a state: the title, the last lines
/// with their fading, and which buttons appear. No widgets: SplashView draws it.
class SplashStatus {
public:
    struct LineStyle {
        double opacity;  // white at this opacity
        int fontSize;
        int weight;
    };
    static constexpr int maxShownLines = 3;

    SplashStatus(QStringList lines, bool failed, QString error, bool hasRetry);

    /// All lines when there are at most three, else the last three.
    QStringList displayLines() const;
    /// The title: "Initialization failed" after a failure, else "Initializing".
    QString title(const AppLocalizations& texts) const;
    /// The red accent after a failure, else white.
    QColor titleColor() const;
    /// The style of shown line i (0 = oldest shown).
    LineStyle lineStyle(int index) const;
    bool showsRetry() const;
    bool showsErrorDetails() const;
    bool showsButtons() const { return showsRetry() || showsErrorDetails(); }
    QString trimmedError() const { return m_error.trimmed(); }
    /// The largest size of the error-details dialog in a window of the given size.
    static QSize errorDialogLimits(const QSize& window);

private:
    QStringList m_lines;
    bool m_failed;
    QString m_error;
    bool m_hasRetry;
};

}  // namespace veskar
