#include "widgets/ListSection.h"

#include "widgets/IterableExt.h"
#include "widgets/ListHeader.h"
#include "widgets/ThemeHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

/// A scroll area sizes its content only when the area itself is resized or laid out. A row whose
/// height follows its width (a wrapped text, a flow of chips) and that grows or shrinks later
/// (new texts after a change of language) would keep the height the list had before, squeezed
/// or with a gap. The content tells its viewport once it has laid itself out again; the area
/// then sizes it anew.
class ContentFollower : public QObject {
public:
    explicit ContentFollower(QScrollArea* area) : QObject(area), m_area(area) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area->viewport() && event->type() == QEvent::LayoutRequest) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(m_area, &request);
        }
        return false;
    }

private:
    QScrollArea* m_area;
};

}  // namespace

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
    area->viewport()->installEventFilter(new ContentFollower(area));
    return area;
}

}  // namespace veskar
