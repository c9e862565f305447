/*
 * Keeps a value and the group's current value, and shows their equality on a radio button that the
 * row owns. Either setter compares them anew, while activation only emits a signal and changes
 * neither.
 */
#include "widgets/RadioRow.h"

#include "widgets/Radio.h"

namespace veskar {

RadioRow::RadioRow(const QString& title, const QVariant& value, const QVariant& groupValue, QWidget* parent)
    : ListItem(title, parent), m_value(value), m_groupValue(groupValue), m_radio(new Radio(false, this))
{
    setObjectName(QStringLiteral("radioRow"));
    m_radio->setFocusPolicy(Qt::NoFocus);
    connect(m_radio, &Radio::clicked, this, &RadioRow::activate);
    showSelection();
    // Virtual calls made in the base constructor do not reach this class, so the layout is
    // requested here, where formLeading and defaultPadding are this row's own.
    relayout();
}

void RadioRow::setValue(const QVariant& value)
{
    m_value = value;
    showSelection();
}

void RadioRow::setGroupValue(const QVariant& groupValue)
{
    m_groupValue = groupValue;
    showSelection();
}

bool RadioRow::isSelected() const
{
    return m_value == m_groupValue;
}

void RadioRow::showSelection()
{
    m_radio->setSelected(isSelected());
}

QMargins RadioRow::defaultPadding() const
{
    const auto& spacing = theme().tokens().spacing;
    return {spacing.m, 0, spacing.l, 0};
}

void RadioRow::onActivated()
{
    emit chosen(m_value);
}

QWidget* RadioRow::formLeading() const
{
    return m_radio;
}

}  // namespace veskar
