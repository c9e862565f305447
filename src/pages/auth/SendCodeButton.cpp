/*
 * Keeps one button's label and enabled state in step with two inputs, the count-down's ticks and
 * the form's busy flag, both of which lead to the same refresh.
 */
#include "pages/auth/SendCodeButton.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/CodeCountdown.h"

namespace veskar {

SendCodeButton::SendCodeButton(Scheduler& scheduler, QWidget* parent)
    : QPushButton(parent), m_countdown(new CodeCountdown(scheduler, std::chrono::seconds(1), this))
{
    setObjectName(QStringLiteral("sendCodeButton"));
    setProperty("outlined", true);
    setMinimumWidth(96);
    connect(m_countdown, &CodeCountdown::changed, this, &SendCodeButton::refresh);
    refresh();
}

void SendCodeButton::setFormBusy(bool busy)
{
    m_formBusy = busy;
    refresh();
}

void SendCodeButton::refresh()
{
    const AppLocalizations& texts = appLocalizations();
    setText(m_countdown->isCounting() ? QString::number(m_countdown->secondsLeft()) + texts.seconds() : texts.send());
    // Either condition alone disables it: a form that stops being busy with 42 seconds left still
    // has a disabled button.
    setEnabled(!m_countdown->isCounting() && !m_formBusy);
}

}  // namespace veskar
