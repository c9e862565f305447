#pragma once

#include "widgets/CommonScaffold.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace veskar {

class Navigator;

/// A titled sub-page: a screen opened over the window as a page of its navigator, in a scaffold
/// with its title, a back arrow and the screen's own title-bar actions.
namespace SubPage {

/// The scaffold around `body`, titled from `title` now and again after each change of language.
/// Its back arrow runs `onBack`, by default closing the route that shows it.
CommonScaffold* framed(QWidget* body, std::function<QString()> title, const QList<QWidget*>& actions = {},
    std::function<void()> onBack = {});
/// The navigator a sub-page or sheet opened from `context` goes on: the outermost around it (a
/// page over the window, also when opened from inside a sheet); none without one.
Navigator* navigatorAround(const QWidget* context);
/// Opens `page` (already framed) on the navigator around `context` and completes with
/// its result once it has closed; none at once without a navigator (the page is then deleted).
QCoro::Task<std::optional<QVariant>> push(QWidget* context, QWidget* page);
/// Frames `body` and opens it, as the two above.
QCoro::Task<std::optional<QVariant>> open(QWidget* context, QWidget* body, std::function<QString()> title,
    const QList<QWidget*>& actions = {});
/// Closes the page that holds `widget` with `result`; nothing when it is not open.
void close(QWidget* widget, std::optional<QVariant> result = std::nullopt);

}  // namespace SubPage

}  // namespace veskar
