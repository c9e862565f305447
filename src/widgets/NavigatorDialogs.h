#pragma once

#include "control/AppDialogs.h"

#include <QPointer>
#include <QWidget>

namespace veskar {

/// The controller's dialogs and toasts in a window: dialogs open on the outermost navigator
/// around the context widget, toasts go to the nearest message manager around that navigator.
/// Without a navigator a dialog gives nothing and a toast shows nothing.
class NavigatorDialogs final : public AppDialogs {
public:
    explicit NavigatorDialogs(QWidget* context) : m_context(context) { }

    QCoro::Task<std::optional<bool>> showMessage(QString title, QString message, bool cancelable = true,
        std::optional<QString> confirmText = std::nullopt) override;
    void showNotifier(const QString& text) override;
    void popToFirstRoute() override;

private:
    QPointer<QWidget> m_context;
};

}  // namespace veskar
