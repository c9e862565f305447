#pragma once

#include "widgets/Themed.h"

#include <QWidget>

class QPushButton;
class QStackedLayout;

namespace veskar {

class NullStatus;
class PlainLabel;

/// One view at a time of a screen that loads: a spinner, the failure's text with Retry, a
/// fixed empty text, or the content.
class LoadStateView : public Themed<QWidget> {
    Q_OBJECT
public:
    enum class State { loading, error, empty, content };

    /// The view takes the content.
    explicit LoadStateView(QWidget* content, QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& text);
    void showEmpty(const QString& text);
    void showContent();
    State state() const { return m_state; }

signals:
    void retryClicked();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    void show(State state);

    State m_state = State::loading;
    QStackedLayout* m_stack;
    QWidget* m_spinner;
    QWidget* m_errorBox;
    PlainLabel* m_errorText;
    QPushButton* m_retry;
    NullStatus* m_empty;
    QWidget* m_content;
};

}  // namespace veskar
