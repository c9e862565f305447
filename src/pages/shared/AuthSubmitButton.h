#pragma once

#include "widgets/BusyButton.h"

namespace veskar {

/// The full-width button that sends a signed-out form: while busy it is disabled and shows
/// a small progress circle in place of its text.
class AuthSubmitButton : public BusyButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent = nullptr);
};

}  // namespace veskar
