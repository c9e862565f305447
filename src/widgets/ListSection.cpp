#include "widgets/ListSection.h"

#include "widgets/IterableExt.h"
#include "widgets/ListHeader.h"
#include "widgets/ThemeHost.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

QList<QWidget*> generateSection(const QList<QWidget*>& items, const std::optional<QString>& title)
{
    if (items.isEmpty())
        return {};
    QList<QWidget*> r;
    if (title)
        r.append(new ListHeader(*title));
    r.append(IterableExt::separated(items));
    return r;
}

QScrollArea* generateListView(const QList<QWidget*>& items)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, ThemeHost::of(content).tokens().spacing.l);
    column->setSpacing(0);
    for (QWidget* w : items)
        column->addWidget(w);
    column->addStretch();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("listView"));
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Its rows take the focus and scroll it into sight; the area shows none of its own.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

}  // namespace veskar
