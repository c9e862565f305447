#include "l10n/InterfaceDirection.h"

#include "l10n/LocaleRecord.h"

#include <QGuiApplication>
#include <QLocale>

namespace veskar {

Qt::LayoutDirection InterfaceDirection::of(const LocaleRecord& locale)
{
    if (locale.language.isEmpty())
        return Qt::LeftToRight;
    return QLocale(locale.toString()).textDirection();
}

bool InterfaceDirection::apply(const LocaleRecord& locale)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Set explicitly, so Qt stops guessing the direction from its installed translations.
    QGuiApplication::setLayoutDirection(of(locale));
    return true;
}

}  // namespace veskar
