/*
 * Routes a tap on the row into the switch's own click, so both ways of toggling end in one signal.
 */
#include "widgets/SwitchRow.h"

#include "widgets/Switch.h"

namespace veskar {

SwitchRow::SwitchRow(const QString& title, bool value, QWidget* parent)
    : ListItem(title, parent), m_switch(new Switch(value, this))
{
    setObjectName(QStringLiteral("switchRow"));
    // The row takes the keyboard focus for its switch.
    m_switch->setFocusPolicy(Qt::NoFocus);
    // Connected to clicked because setChecked() emits only toggled, which keeps setValue() silent.
    connect(m_switch, &Switch::clicked, this, &SwitchRow::toggled);
    relayout();
}

bool SwitchRow::value() const
{
    return m_switch->isChecked();
}

void SwitchRow::setValue(bool value)
{
    m_switch->setChecked(value);
}

QMargins SwitchRow::defaultPadding() const
{
    const auto& spacing = theme().tokens().spacing;
    return {spacing.l, 0, spacing.s, 0};
}

void SwitchRow::onActivated()
{
    // click() does nothing while the switch is disabled.
    m_switch->click();
}

QWidget* SwitchRow::formTrailing() const
{
    return m_switch;
}

}  // namespace veskar
