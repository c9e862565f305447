#pragma once

#include "widgets/Themed.h"

#include <QWidget>

class QLabel;

namespace veskar {

/// The red box above a signed-out form that shows why the last request failed; hidden while
/// there is no text.
class AuthErrorBox : public Themed<QWidget> {
    Q_OBJECT
public:
    /// withIcon: an error icon before the text (the sign-in page); otherwise centred text.
    explicit AuthErrorBox(bool withIcon, QWidget* parent = nullptr);

    void setText(const std::optional<QString>& text);
    QString text() const;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_withIcon;
    QLabel* m_icon = nullptr;
    QLabel* m_label;
};

}  // namespace veskar
