#include "pages/shared/AuthSubmitButton.h"

#include "widgets/Icons.h"
#include "widgets/ThemeHost.h"

namespace veskar {

AuthSubmitButton::AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent) : BusyButton(text, parent)
{
    // The kit's buttons are one height; the form's button is taller, and rounded less than a
    // pill.
    setFixedHeight(kHeight);
    setProperty("cornerRadius", 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!icon.isEmpty()) {
        const QColor color = ThemeHost::of(this).colorScheme().onPrimary;
        setIcon(QIcon(Icons::pixmap(icon, color, 20)));
    }
}

}  // namespace veskar
