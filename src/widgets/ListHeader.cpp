/*
 * Wraps one TooltipText in a padded row. The title is kept only in that child, so title() and
 * setTitle() go straight to it, and its colour comes from a function of the theme.
 */
#include "widgets/ListHeader.h"

#include "widgets/TooltipText.h"

#include <QHBoxLayout>

namespace veskar {

ListHeader::ListHeader(const QString& title, QWidget* parent)
    : Themed<QWidget>(parent), m_text(new TooltipText(title, [](const Theme& t) {
          return t.textTheme().labelLarge.withColor(t.colorScheme().primary);
      }))
{
    setObjectName(QStringLiteral("listHeader"));
    m_text->setObjectName(QStringLiteral("listHeaderTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_text, 1);
    // Comes after the layout is created, since applyTheme() reaches it through layout().
    applyTheme();
}

QString ListHeader::title() const
{
    return m_text->fullText();
}

void ListHeader::setTitle(const QString& title)
{
    m_text->setFullText(title);
}

void ListHeader::applyTheme()
{
    const auto& spacing = theme().tokens().spacing;
    layout()->setContentsMargins(spacing.l, spacing.m, spacing.l, spacing.m);
}

}  // namespace veskar
