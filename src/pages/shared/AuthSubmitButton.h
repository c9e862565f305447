#pragma once

#include "widgets/BusyButton.h"

#include <QColor>

namespace veskar {

/// The full-width button that sends a signed-out form: while busy it is disabled and shows
/// a small progress circle in place of its text. An icon that points along the line (the
/// sign-in arrow) points the other way in a right-to-left layout.
class AuthSubmitButton : public BusyButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent = nullptr);

    /// Draws the icon in this colour (the theme's colour on primary until then).
    void setIconColor(const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    QColor m_iconColor;
};

}  // namespace veskar
