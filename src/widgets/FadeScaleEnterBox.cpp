/*
 * Puts one child in a layout without margins, so that it fills the box, and gives the box to an
 * entrance player.
 */
#include "widgets/FadeScaleEnterBox.h"

#include "widgets/EntrancePlayer.h"

#include <QVBoxLayout>

namespace veskar {

FadeScaleEnterBox::FadeScaleEnterBox(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_player(new EntrancePlayer(this))
{
    setObjectName(QStringLiteral("fadeScaleEnterBox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
}

}  // namespace veskar
