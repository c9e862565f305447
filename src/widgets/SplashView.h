#pragma once

#include "l10n/AppLocalizations.h"
#include "widgets/SplashStatus.h"
#include "widgets/Themed.h"

#include <QPointer>
#include <QWidget>

class QDialog;
class QSvgRenderer;

namespace veskar {

class SplashStatusPanel;
class ValueAnimation;

/// The start-up screen: the logo pulsing gently on black and, at the bottom, the status
/// panel with the title, the last progress lines and, after a failure, Retry and Error
/// details. Retry is reported with retryRequested().
class SplashView : public Themed<QWidget> {
    Q_OBJECT
public:
    /// imagePath: the splash image (our logo by default); a missing image leaves a
    /// placeholder square.
    explicit SplashView(const AppLocalizations& texts, QWidget* parent = nullptr,
        const QString& imagePath = QStringLiteral(":/veskar/logo.svg"));
    ~SplashView() override;

    /// A new state, shown in place; the pulse keeps running.
    void setStatus(const SplashStatus& status);
    const SplashStatus& status() const;
    SplashStatusPanel* panel() const { return m_panel; }
    /// The pulse scale at the current moment.
    double pulseScale() const;
    ValueAnimation* pulse() const { return m_pulse; }
    bool hasImage() const;
    /// The square the image is drawn in (before the pulse scales it).
    QRectF imageRect() const;
    /// Opens the error details over the window and returns at once (what Error details does);
    /// the dialog deletes itself when closed. None when there is no error text.
    QDialog* showErrorDetails();

signals:
    void retryRequested();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placePanel();

    AppLocalizations m_texts;
    QSvgRenderer* m_image;
    ValueAnimation* m_pulse;
    SplashStatusPanel* m_panel;
    QPointer<QDialog> m_details;
};

}  // namespace veskar
