#include "widgets/LogicalMargins.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace veskar {
namespace {

// Keeps a layout's margins on their logical sides: it watches the layout's widget for a change
// of direction. A child of the layout, so it goes with it.
class MarginKeeper : public QObject {
public:
    MarginKeeper(QLayout* layout, const QMargins& logical) : QObject(layout), m_layout(layout), m_logical(logical)
    {
        setObjectName(QStringLiteral("logicalMargins"));
    }

    void setLogical(const QMargins& logical)
    {
        m_logical = logical;
        watch();
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::LayoutDirectionChange) {
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch()
    {
        QWidget* widget = m_layout->parentWidget();
        if (widget == m_widget) {
            return;
        }
        if (m_widget) {
            m_widget->removeEventFilter(this);
        }
        m_widget = widget;
        if (m_widget) {
            m_widget->installEventFilter(this);
        }
    }

    void apply()
    {
        const Qt::LayoutDirection direction =
            m_widget ? m_widget->layoutDirection() : QGuiApplication::layoutDirection();
        m_layout->setContentsMargins(LogicalMargins::physical(m_logical, direction));
    }

    QLayout* m_layout;
    QPointer<QWidget> m_widget;
    QMargins m_logical;
};

}  // namespace

QMargins LogicalMargins::physical(const QMargins& logical, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft) {
        return logical;
    }
    return {logical.right(), logical.top(), logical.left(), logical.bottom()};
}

void LogicalMargins::set(QLayout* layout, const QMargins& logical)
{
    // Only the keeper bears this name among the layout's children.
    auto* keeper = static_cast<MarginKeeper*>(
        layout->findChild<QObject*>(QStringLiteral("logicalMargins"), Qt::FindDirectChildrenOnly));
    if (!keeper) {
        keeper = new MarginKeeper(layout, logical);
    }
    keeper->setLogical(logical);
}

}  // namespace veskar
