#pragma once

#include <QPushButton>

namespace veskar {

class CodeCountdown;
class Scheduler;

/// The e-mail code's send button: "Send", or while the count-down runs the seconds left
/// followed by the "Seconds" text. Disabled while counting or while its form is busy.
class SendCodeButton : public QPushButton {
    Q_OBJECT
public:
    explicit SendCodeButton(Scheduler& scheduler, QWidget* parent = nullptr);

    CodeCountdown& countdown() const { return *m_countdown; }
    void setFormBusy(bool busy);
    void refresh();

private:
    CodeCountdown* m_countdown;
    bool m_formBusy = false;
};

}  // namespace veskar
