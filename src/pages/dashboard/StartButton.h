#pragma once

#include "pages/dashboard/StartSwitch.h"
#include "widgets/Themed.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>

namespace veskar {

class ValueAnimation;
struct DashboardContext;

/// The one button that starts and stops the proxy: a pill that widens into the run time while
/// the proxy runs. It is there only once the application is ready, a profile exists, a
/// configuration has been applied and the subscription is not denied.
class StartButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit StartButton(const DashboardContext& context, QWidget* parent = nullptr);

    bool shownRunning() const { return m_switch.shownRunning(); }
    /// Whether the button is offered (otherwise it takes no space and ignores presses).
    bool isAvailable() const { return m_available; }
    /// The text the pill shows.
    QString shownText() const;
    ValueAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;

    /// The pill's colours: a gradient from `from` to `to`, and the colour of the text and icons
    /// on it, which reads on both ends of the gradient.
    struct Face {
        QColor from;
        QColor to;
        QColor content;
    };
    static Face face(const Theme& theme, bool running);

signals:
    /// A start or stop the button asked for has ended (done or failed).
    void switchSettled();

protected:
    void applyTheme() override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onPressed();
    QCoro::Task<void> runSwitch(bool start);
    void refreshAvailable();
    void followRun();
    void showState();
    bool running() const;

    const DashboardContext& m_context;
    StartSwitch m_switch;
    ValueAnimation* m_animation;
    ValueAnimation* m_pulse;
    bool m_available = false;
    double m_timeWidth = 120;
    double m_openWidth = 100;
};

}  // namespace veskar
