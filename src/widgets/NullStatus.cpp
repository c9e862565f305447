/*
 * Wraps one text label in a layout without margins and passes reads and writes of the text
 * straight to it.
 */
#include "widgets/NullStatus.h"

#include "widgets/TooltipText.h"

#include <QVBoxLayout>

namespace veskar {

NullStatus::NullStatus(const QString& label, QWidget* parent)
    : Themed<QWidget>(parent),
      m_text(new TooltipText(label, [](const Theme& t) { return t.textTheme().titleMedium.toBold(); }))
{
    setObjectName(QStringLiteral("nullStatus"));
    m_text->setObjectName(QStringLiteral("nullStatusLabel"));
    m_text->setMaxLines(0);
    m_text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Aligned only vertically, the label keeps the full width, across which its own centring
    // places the text.
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
}

QString NullStatus::label() const
{
    return m_text->fullText();
}

void NullStatus::setLabel(const QString& label)
{
    m_text->setFullText(label);
}

}  // namespace veskar
