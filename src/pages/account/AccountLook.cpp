#include "pages/account/AccountLook.h"

#include "widgets/Snackbar.h"

namespace veskar {

namespace AccountLook {

void showMessage(QWidget* context, const QString& text)
{
    Snackbar::Options options;
    options.text = text;
    Snackbar::showOver(context, options);
}

}  // namespace AccountLook

}  // namespace veskar
