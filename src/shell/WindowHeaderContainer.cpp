/*
 * Gives the title bar a strip of fixed height at the top and the page the rest, anew at each
 * resize; both are children of this widget.
 */
#include "shell/WindowHeaderContainer.h"

#include "shell/WindowHeader.h"

namespace veskar {

WindowHeaderContainer::WindowHeaderContainer(QWidget* page, QWidget* parent)
    : QWidget(parent), m_page(page), m_header(new WindowHeader(this))
{
    setObjectName(QStringLiteral("windowHeaderContainer"));
    m_page->setParent(this);
    m_header->raise();
}

void WindowHeaderContainer::resizeEvent(QResizeEvent*)
{
    // A container lower than the strip gives the page height 0, not a negative one.
    m_page->setGeometry(0, WindowHeader::kHeight, width(), std::max(0, height() - WindowHeader::kHeight));
    m_header->setGeometry(0, 0, width(), WindowHeader::kHeight);
}

}  // namespace veskar
