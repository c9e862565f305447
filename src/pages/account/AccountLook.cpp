#include "pages/account/AccountLook.h"

#include "widgets/CommonCard.h"
#include "widgets/ScreenServices.h"
#include "widgets/ThemeHost.h"

#include <QVBoxLayout>

namespace veskar {

namespace AccountLook {

void showMessage(ScreenServices& services, QWidget* context, const QString& text)
{
    Snackbar::Options options;
    options.text = text;
    services.showSnackbar(context, options);
}

QWidget* card(QWidget* child)
{
    auto* frame = new CommonCard(child);
    frame->setPressable(false);
    return frame;
}

QVBoxLayout* freshList(QVBoxLayout* slot, QWidget*& current, const QString& name, int gap)
{
    delete current;
    current = new QWidget;
    current->setObjectName(name);
    auto* column = new QVBoxLayout(current);
    const ThemeTokens::Spacing& spacing = ThemeHost::of(slot->parentWidget()).tokens().spacing;
    column->setContentsMargins(spacing.l, spacing.s, spacing.l, spacing.l);
    column->setSpacing(gap);
    slot->addWidget(current);
    return column;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

}  // namespace AccountLook

}  // namespace veskar
