/*
 * Shows a text as a snackbar, with every option but the text left at its default.
 */
#include "pages/account/AccountLook.h"

#include "widgets/ScreenServices.h"

namespace veskar {

namespace AccountLook {

void showMessage(ScreenServices& services, QWidget* context, const QString& text)
{
    Snackbar::Options options;
    options.text = text;
    services.showSnackbar(context, options);
}

}  // namespace AccountLook

}  // namespace veskar
