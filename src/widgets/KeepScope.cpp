#include "widgets/KeepScope.h"

#include <QHideEvent>
#include <QVBoxLayout>

namespace veskar {

KeepScope::KeepScope(Builder builder, bool keep, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)), m_keep(keep)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void KeepScope::build()
{
    if (m_child || !m_builder)
        return;
    m_child = m_builder();
    if (m_child)
        layout()->addWidget(m_child);
}

void KeepScope::showEvent(QShowEvent*)
{
    build();
}

void KeepScope::hideEvent(QHideEvent* event)
{
    // A minimised window hides its widgets too; that is no reason to let the child go.
    if (m_keep || !m_child || event->spontaneous())
        return;
    m_child->deleteLater();
    m_child = nullptr;
}

}  // namespace veskar
