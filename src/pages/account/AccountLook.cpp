#include "pages/account/AccountLook.h"

#include "widgets/CommonCard.h"
#include "widgets/Snackbar.h"

namespace veskar {

namespace AccountLook {

void showMessage(QWidget* context, const QString& text)
{
    Snackbar::Options options;
    options.text = text;
    Snackbar::showOver(context, options);
}

QWidget* card(QWidget* child)
{
    auto* frame = new CommonCard(child);
    frame->setPressable(false);
    return frame;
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
