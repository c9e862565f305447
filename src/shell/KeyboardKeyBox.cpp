/*
 * Wraps a key's label in a padded holder and makes that the child of a filled card that cannot be
 * pressed. The label is looked up once, at construction.
 */
#include "shell/KeyboardKeyBox.h"

#include "shell/KeyboardKeys.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>

namespace veskar {

KeyboardKeyBox::KeyboardKeyBox(int key, QWidget* parent)
    : CommonCard(nullptr, parent), m_label(KeyboardKeys::label(key))
{
    setObjectName(QStringLiteral("keyboardKeyBox"));
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(12, 12, 12, 12);
    // The style is a function of the theme, so only the font size is fixed here.
    auto* text = new TooltipText(m_label, [](const Theme& t) {
        TextStyle style = t.textTheme().bodyLarge;
        style.fontSize = 16;
        return style;
    });
    text->setObjectName(QStringLiteral("keyLabel"));
    row->addWidget(text);
    setChild(holder);
    setType(CommonCardType::filled);
    setPressable(false);
}

}  // namespace veskar
