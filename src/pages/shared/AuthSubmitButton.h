#pragma once

#include <QPushButton>

namespace veskar {

class ProgressSpinner;

/// The full-width button that sends a signed-out form: while busy it is disabled and shows
/// a small progress circle in place of its text.
class AuthSubmitButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setLabel(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    bool m_busy = false;
    ProgressSpinner* m_spinner;
};

}  // namespace veskar
