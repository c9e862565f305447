#pragma once

#include "widgets/Themed.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace veskar {

/// A bar floating at the bottom of the window for a few seconds: a text and at most one action.
/// The error form sits on the error colour with a white action.
class SelectorSnackbar : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Options {
        QString text;
        int durationMs = 2000;
        bool error = false;
        QString actionLabel;
        std::function<void()> action;
    };

    /// Shows the bar over the outermost navigator around `context` (or over its window); the
    /// bar removes itself when its time is up or its action was pressed.
    static SelectorSnackbar* showOver(QWidget* context, Options options);

    QString text() const;
    QString actionLabel() const;
    bool isError() const { return m_options.error; }
    /// Presses the action (as a tap on it).
    void trigger();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SelectorSnackbar(QWidget* host, Options options);
    void place();

    Options m_options;
    QLabel* m_text;
    QPushButton* m_action;
};

}  // namespace veskar
