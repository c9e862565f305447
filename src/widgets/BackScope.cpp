/*
 * Shows one child and offers an Escape press that reaches it to the navigator; without one, or
 * when it pops nothing, the key goes on to the base handler.
 */
#include "widgets/BackScope.h"

#include "widgets/Navigator.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace veskar {

BackScope::BackScope(QWidget* child, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

void BackScope::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->maybePop()) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace veskar
