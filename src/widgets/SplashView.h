#pragma once

#include "l10n/AppLocalizations.h"
#include "widgets/SplashStatus.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSvgRenderer;
class QVBoxLayout;
class QGraphicsOpacityEffect;

namespace veskar {

class ValueAnimation;

/// The start-up screen: the logo pulsing gently on black and, at the bottom, the status
/// panel with the title, the last progress lines and, after a failure, Retry and Error
/// details.
class SplashView : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QStringList lines;
        bool failed = false;
        QString error;
        std::function<void()> onRetry;
    };

    /// imagePath: the splash image (our logo by default); a missing image leaves a
    /// placeholder square.
    SplashView(Config config, const AppLocalizations& texts, QWidget* parent = nullptr,
               const QString& imagePath = QStringLiteral(":/veskar/logo.svg"));
    ~SplashView() override;

    /// A new state; the pulse keeps running.
    void setConfig(Config config);
    SplashStatus status() const;
    /// The pulse scale (0.97..1.03) at the current moment.
    double pulseScale() const;
    bool hasImage() const;
    /// Opens the modal error-details dialog (what the Error details button does).
    void showErrorDetails();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildPanel();
    void placePanel();

    Config m_config;
    AppLocalizations m_texts;
    QSvgRenderer* m_image;
    ValueAnimation* m_pulse;
    ValueAnimation* m_lineEntrance;
    QWidget* m_panel;
    QVBoxLayout* m_panelLayout;
    QString m_lastLine;
    QPointer<QLabel> m_lastLineLabel;
    QPointer<QGraphicsOpacityEffect> m_lastLineEffect;
};

}  // namespace veskar
