/*
 * Hands the base class a bottom-right anchor and the two functions that give the frames of the
 * leaving and entering child.
 */
#include "widgets/FadeScaleBox.h"

#include "widgets/FadeScaleEnterTransition.h"

namespace veskar {

FadeScaleBox::FadeScaleBox(QWidget* child, const QString& key, QWidget* parent)
    : ChildSwapBox(child, key, Qt::AlignRight | Qt::AlignBottom, FadeScaleEnterTransition::fadeScaleOld,
          FadeScaleEnterTransition::fadeScaleNew, parent)
{
    setObjectName(QStringLiteral("fadeScaleBox"));
}

}  // namespace veskar
