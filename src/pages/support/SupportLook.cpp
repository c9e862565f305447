#include "pages/support/SupportLook.h"

#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>

namespace veskar {

QWidget* SupportLook::centred(const QList<QWidget*>& children)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    for (QWidget* child : children) {
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return box;
}

QScrollArea* SupportLook::scrolling(QWidget* content, int maxWidth, const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

QPainterPath SupportLook::paintCard(QPainter& painter, const QRect& box, const Theme& theme)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = theme.tokens().radius.medium;
    QPainterPath path;
    path.addRoundedRect(QRectF(box), r, r);
    painter.fillPath(path, theme.colorScheme().surfaceContainerLow);
    painter.setClipPath(path);
    return path;
}

}  // namespace veskar
