#pragma once

#include "widgets/Themed.h"

#include <QAbstractButton>

#include <functional>

namespace veskar {

/// A round button showing one of the kit's icons (title-bar actions, close and delete
/// buttons). The filled form sits on the primary colour. Reports presses with clicked().
class IconButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    /// The colour the icon is drawn in on the plain (not filled) form.
    enum class Tone { onSurfaceVariant, primary, error };

    explicit IconButton(const QString& icon, QWidget* parent = nullptr);

    QString iconName() const { return m_icon; }
    void setIconName(const QString& icon);
    /// The square the button takes (0: the title bar's action size, 40).
    void setBoxSize(int size);
    /// 0: the theme's large icon size.
    void setIconSize(int size);
    void setFilled(bool filled);
    /// On-surface-variant by default; primary for a page's own title-bar actions, error for a
    /// danger action.
    void setTone(Tone tone);
    /// What the button does, in the language shown: its tooltip, and the name assistive tools
    /// announce. Read now and again after each change of language. A button whose icon says
    /// something the kit knows (close, back, copy, an eye over a password...) needs none.
    void setToolTipText(std::function<QString()> text);
    QSize sizeHint() const override;
    /// Whether the disc marks the focus: only focus that came from the keyboard shows, so a
    /// window that hands its first button the focus when it opens shows none.
    bool showsFocus() const { return m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void retranslate() override;

private:
    std::function<QString()> m_toolTipText;
    QString m_icon;
    int m_box = 0;
    int m_iconSize = 0;
    bool m_filled = false;
    Tone m_tone = Tone::onSurfaceVariant;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

}  // namespace veskar
