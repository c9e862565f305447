/*
 * Holds an optional button in a layout whose margins are read from the theme each time applyTheme
 * runs.
 */
#include "widgets/FloatWrapper.h"

#include <QVBoxLayout>

namespace veskar {

FloatWrapper::FloatWrapper(QWidget* floatingActionButton, QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("floatWrapper"));
    auto* layout = new QVBoxLayout(this);
    if (floatingActionButton)
        layout->addWidget(floatingActionButton);
    // Comes after the layout is made, because applyTheme uses layout() without a null check.
    applyTheme();
}

void FloatWrapper::applyTheme()
{
    const int margin = theme().tokens().spacing.l;
    layout()->setContentsMargins(margin, margin, margin, margin);
}

}  // namespace veskar
