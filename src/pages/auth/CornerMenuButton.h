#pragma once

#include "widgets/Themed.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace veskar {

/// A small translucent white box in the top corner of the sign-in page: a white icon, an
/// optional text after it and an optional dot at the icon's lower right corner. A press
/// opens its menu just below it.
class CornerMenuButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit CornerMenuButton(const QString& icon, QWidget* parent = nullptr);

    void setLabel(const QString& text);
    QString label() const { return m_label; }
    void setDot(const std::optional<QColor>& dot);
    std::optional<QColor> dot() const { return m_dot; }
    /// The menu that is open at the moment, or none.
    QMenu* openMenu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    /// The entries of the menu, made anew each time it opens.
    virtual void fillMenu(QMenu& menu) = 0;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void popup();

    QString m_icon;
    QString m_label;
    std::optional<QColor> m_dot;
    // The menu deletes itself once closed, so the button only watches it.
    QPointer<QMenu> m_menu;
};

}  // namespace veskar
