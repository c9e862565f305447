#pragma once

#include "widgets/Themed.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace veskar {

class ToastTimers;

/// A short message floating over the bottom of its host for a few seconds: a text and at most
/// one action. A newer message takes the place of the one shown and starts its own time. The
/// error form sits on the error colour. Without an action the bar lets pointer input through to
/// what lies beneath it.
class Snackbar : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Options {
        QString text;
        std::chrono::milliseconds duration{4000};
        bool error = false;
        QString actionLabel;
        std::function<void()> action;
    };

    /// A hidden bar over `host`, following its size; its text and action are made for a message.
    explicit Snackbar(QWidget* host, ToastTimers& timers);
    explicit Snackbar(QWidget* host);

    /// Shows `options` in the bar of the nearest widget around `context` that has one, or else
    /// in a bar over the outermost navigator around it (or its window), made on first use.
    static Snackbar* showOver(QWidget* context, Options options);

    void showMessage(Options options);
    /// Keeps the bar clear of this many pixels at the bottom of its host (a navigation bar).
    void setBottomInset(int inset);

    QString text() const { return m_options.text; }
    QString actionLabel() const { return m_options.actionLabel; }
    bool isError() const { return m_options.error; }
    /// Presses the action (as a tap on it): the bar goes, then the action runs.
    void trigger();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void makeContent();
    /// Hides the bar and gives back what makeContent made.
    void dropContent();

    ToastTimers& m_timers;
    Options m_options;
    QLabel* m_text = nullptr;
    QPushButton* m_action = nullptr;
    int m_bottomInset = 0;
    /// Counts the messages shown, so the time of a replaced message ends nothing.
    quint64 m_shown = 0;
};

}  // namespace veskar
