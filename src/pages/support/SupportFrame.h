#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace veskar {

class CommonScaffold;
class ScreenServices;

/// How the support screens open: each is a page of the window's navigator in a scaffold with
/// its title, a back arrow that closes it, and the screen's own title-bar actions.
namespace SupportFrame {

/// The scaffold around `body`, titled from the catalogue again after a change of language; its
/// back arrow closes the route that shows it.
CommonScaffold* wrap(QWidget* body, std::function<QString()> title, const QList<QWidget*>& actions);
/// Opens `page` (already wrapped) on the navigator around `context` and completes with its
/// result once it has closed; none at once without a navigator (the page is then deleted).
QCoro::Task<std::optional<QVariant>> push(QWidget* context, QWidget* page);
/// Closes the page that holds `widget` with `result`; nothing when it is not open.
void close(QWidget* widget, std::optional<QVariant> result = std::nullopt);
/// A snackbar over the page that holds `context`, on the error colour for a failure.
void tell(ScreenServices& services, QWidget* context, const QString& text, bool error);

/// What the panel made of a request it answers with true or false: refused (false) is not
/// accepted, and a failure is kept to be shown.
struct PanelAnswer {
    bool accepted = false;
    std::exception_ptr failure;
};
QCoro::Task<PanelAnswer> answerOf(QCoro::Task<bool> request);

}  // namespace SupportFrame

}  // namespace veskar
