#pragma once

#include <QWidget>

#include <functional>

namespace veskar {

class CommonPopupMenu;
class Route;

/// Shows its target (an icon button, say) in place and opens a popup menu beside it: the
/// menu's right edge 48 pixels right of the target's left edge, 12 below its top, kept
/// inside the navigator.
class CommonPopupBox : public QWidget {
    Q_OBJECT
public:
    using MenuBuilder = std::function<CommonPopupMenu*()>;
    /// The box takes the target; menu makes a new menu for each opening.
    CommonPopupBox(QWidget* target, MenuBuilder menu, QWidget* parent = nullptr);

    QWidget* target() const { return m_target; }
    /// Opens the menu on the nearest navigator; its route, or none without a navigator.
    Route* pop();

private:
    QWidget* m_target;
    MenuBuilder m_menu;
};

}  // namespace veskar
