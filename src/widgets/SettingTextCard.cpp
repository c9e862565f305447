/*
 * Shows one text in a filled, pressable card: the text widget is the card's child, text() and
 * setText() pass through to it, and applyTheme() pads it.
 */
#include "widgets/SettingTextCard.h"

#include "widgets/TooltipText.h"

namespace veskar {

SettingTextCard::SettingTextCard(const QString& text, QWidget* parent)
    : CommonCard(nullptr, parent), m_text(new TooltipText(text))
{
    setObjectName(QStringLiteral("settingTextCard"));
    m_text->setObjectName(QStringLiteral("settingTextCardText"));
    m_text->setMaxLines(0);
    setType(CommonCardType::filled);
    setPressable(true);
    setChild(m_text);
    // A virtual call from the base constructor could not reach this class's override, so the
    // padding is first set here.
    applyTheme();
}

QString SettingTextCard::text() const
{
    return m_text->fullText();
}

void SettingTextCard::setText(const QString& text)
{
    m_text->setFullText(text);
}

void SettingTextCard::applyTheme()
{
    CommonCard::applyTheme();
    const int inner = theme().tokens().spacing.m;
    m_text->setContentsMargins(inner, inner, inner, inner);
}

}  // namespace veskar
