/*
 * Configures ChildSwapBox with a start-edge anchor and the fade-through frame functions for the
 * outgoing and incoming child.
 */
#include "widgets/FadeBox.h"

#include "widgets/FadeScaleEnterTransition.h"

namespace veskar {

FadeBox::FadeBox(QWidget* child, const QString& key, QWidget* parent)
    : ChildSwapBox(child, key, Qt::AlignLeft | Qt::AlignVCenter, FadeScaleEnterTransition::fadeThroughOld,
          FadeScaleEnterTransition::fadeThroughNew, parent)
{
    setObjectName(QStringLiteral("fadeBox"));
}

}  // namespace veskar
