#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class QWidget;

namespace veskar {

class IconButton;
class ScreenServices;

/// The reset of a settings sheet: a replay button that the scaffold around the page shows in
/// its title bar once the page is shown (a page without one shows none), and that asks before
/// it resets. Only a confirmed question runs the reset.
class CoreResetAction : public QObject {
    Q_OBJECT
public:
    CoreResetAction(QWidget* page, ScreenServices& services, std::function<void()> reset);

    IconButton* button() const { return m_button; }
    /// Puts the button into the scaffold around the page, once; the page calls it when shown.
    void install();
    void retranslate();

private:
    QCoro::Task<> ask();

    QWidget* m_page;
    ScreenServices& m_services;
    std::function<void()> m_reset;
    IconButton* m_button;
};

}  // namespace veskar
