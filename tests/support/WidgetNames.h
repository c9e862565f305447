#pragma once

#include <QString>
#include <QWidget>

namespace veskar::test {

/// A widget as failure messages name it: its class and object name.
inline QString describe(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()
                  : QStringLiteral("(none)");
}

}  // namespace veskar::test
