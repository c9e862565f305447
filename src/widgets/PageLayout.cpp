#include "widgets/PageLayout.h"

#include "widgets/ThemeHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

QWidget* PageLayout::centred(const QList<QWidget*>& children)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    for (QWidget* child : children) {
        // A label centred by the layout would be as narrow as its hint, and wrap into lines it
        // has no height for.
        column->addWidget(child, 0, qobject_cast<QLabel*>(child) ? Qt::Alignment() : Qt::AlignHCenter);
    }
    column->addStretch();
    return box;
}

void PageLayout::filling(QWidget* page, QWidget* body)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
}

QScrollArea* PageLayout::scrolling(QWidget* content, int maxWidth, const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls it holds take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    content->setMaximumWidth(maxWidth);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content);
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);
    return scroll;
}

QVBoxLayout* PageLayout::freshList(QVBoxLayout* slot, QWidget*& current, const QString& name, int gap)
{
    delete current;
    current = new QWidget;
    current->setObjectName(name);
    auto* column = new QVBoxLayout(current);
    const ThemeTokens::Spacing& spacing = ThemeHost::of(slot->parentWidget()).tokens().spacing;
    column->setContentsMargins(spacing.l, spacing.s, spacing.l, spacing.l);
    column->setSpacing(gap);
    slot->addWidget(current);
    return column;
}

}  // namespace veskar
