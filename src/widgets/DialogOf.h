#pragma once

#include "widgets/CommonDialog.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace veskar {

class Route;

/// How the route of a dialog behaves around it. By default a tap outside the dialog and the
/// back action (Escape) close it with no result, and what lies behind is dimmed, not blurred.
/// A class with constructors, not an aggregate, so it may be made in a statement that waits.
class DialogOptions {
public:
    DialogOptions() { }

    /// Neither a tap outside nor the back action closes the dialog: it closes itself.
    DialogOptions& keepOpen()
    {
        m_dismissible = false;
        return *this;
    }
    /// Draws what lies behind blurred, and names the barrier for assistive technologies.
    DialogOptions& blurBehind(const QString& barrierLabel)
    {
        m_blurBehind = true;
        m_barrierLabel = barrierLabel;
        return *this;
    }
    /// What the back action does while the dialog is on top, in place of closing it: for a
    /// dialog that decides itself whether it may go.
    DialogOptions& onBack(std::function<void()> action)
    {
        m_backAction = std::move(action);
        return *this;
    }

    bool dismissible() const { return m_dismissible; }
    bool blurred() const { return m_blurBehind; }
    const QString& barrierLabel() const { return m_barrierLabel; }
    const std::function<void()>& backAction() const { return m_backAction; }

private:
    bool m_dismissible = true;
    bool m_blurBehind = false;
    QString m_barrierLabel;
    std::function<void()> m_backAction;
};

/// A dialog that finishes with a `Result`: `finish` closes it with one, `dismiss` (and a tap
/// outside, and the back action, unless its options keep it open) with none. The result is
/// kept apart from the dialog, so whoever opened it reads it after the dialog is gone, and
/// nothing but `finish` can put one there.
template<class R> class DialogOf : public CommonDialog {
public:
    using Result = R;
    using CommonDialog::CommonDialog;

    /// Where the result is kept, shared with whoever opened the dialog.
    std::shared_ptr<const std::optional<R>> resultSlot() const { return m_result; }

protected:
    /// Closes the dialog with `result`; nothing when it is not open (never shown, or already
    /// closing), so a second answer never replaces the first.
    void finish(R result)
    {
        if (!isShownInRoute()) {
            return;
        }
        *m_result = std::move(result);
        closeRouteFinished();
    }

private:
    std::shared_ptr<std::optional<R>> m_result = std::make_shared<std::optional<R>>();
};

namespace dialogs_detail {

/// Opens the dialog over the outermost navigator around `context`, on a route with the
/// options; none when there is no such navigator, and then the dialog is deleted.
Route* open(QWidget* context, QWidget* dialog, const DialogOptions& options);
/// The size of the window a dialog opened from `context` lies over; none without one.
std::optional<QSize> windowSize(QWidget* context);
/// Completes once the route has closed (at once for none).
QCoro::Task<> closed(Route* route);

template<class Dialog, class = void> struct Answer {
    using type = void;
};
template<class Dialog> struct Answer<Dialog, std::void_t<typename Dialog::Result>> {
    using type = std::optional<typename Dialog::Result>;
};

}  // namespace dialogs_detail

/// What waiting on a dialog gives: its result, or none when it was dismissed (or could not
/// open); nothing for a dialog without a result, whose waiting only ends when it has closed.
template<class Dialog> using DialogAnswer = typename dialogs_detail::Answer<Dialog>::type;

/// Opens the dialog (which it takes) over the window around `context` and completes, once it
/// has closed, with what it finished with. Without a window to show it in the dialog is
/// deleted and the answer is none at once.
template<class Dialog>
QCoro::Task<DialogAnswer<Dialog>> openDialog(QWidget* context, Dialog* dialog, DialogOptions options = DialogOptions())
{
    static_assert(std::is_base_of_v<DialogSurface, Dialog>, "a dialog is drawn on a DialogSurface");
    if constexpr (std::is_void_v<DialogAnswer<Dialog>>) {
        Route* route = dialogs_detail::open(context, dialog, options);
        co_await dialogs_detail::closed(route);
    } else {
        const std::shared_ptr<const std::optional<typename Dialog::Result>> answer = dialog->resultSlot();
        Route* route = dialogs_detail::open(context, dialog, options);
        co_await dialogs_detail::closed(route);
        const std::optional<typename Dialog::Result> given = *answer;
        co_return given;
    }
}

/// As above, with the dialog made by `build` from the size of the window it will lie over,
/// and only when there is such a window.
template<class Build>
requires std::is_invocable_v<Build, QSize>
auto openDialog(QWidget* context, Build build, DialogOptions options = DialogOptions())
    -> QCoro::Task<DialogAnswer<std::remove_pointer_t<std::invoke_result_t<Build, QSize>>>>
{
    using Dialog = std::remove_pointer_t<std::invoke_result_t<Build, QSize>>;
    const std::optional<QSize> window = dialogs_detail::windowSize(context);
    if (!window) {
        if constexpr (std::is_void_v<DialogAnswer<Dialog>>) {
            co_return;
        } else {
            co_return std::nullopt;
        }
    }
    Dialog* dialog = build(*window);
    auto opening = openDialog(context, dialog, std::move(options));
    co_return co_await std::move(opening);
}

/// Opens the dialog (which it takes) over the window around `context` without waiting for
/// it: a dialog that closes itself (`dismiss`) or that another closes by it. The dialog, or
/// none when there is no window to show it in (it is deleted then).
template<class Dialog>
Dialog* showDialog(QWidget* context, Dialog* dialog, const DialogOptions& options = DialogOptions())
{
    static_assert(std::is_base_of_v<DialogSurface, Dialog>, "a dialog is drawn on a DialogSurface");
    return dialogs_detail::open(context, dialog, options) ? dialog : nullptr;
}

/// As above, with the dialog made by `build` from the size of the window it will lie over.
template<class Build>
requires std::is_invocable_v<Build, QSize>
auto showDialog(QWidget* context, Build build, const DialogOptions& options = DialogOptions())
    -> std::remove_pointer_t<std::invoke_result_t<Build, QSize>>*
{
    const std::optional<QSize> window = dialogs_detail::windowSize(context);
    if (!window) {
        return nullptr;
    }
    return showDialog(context, build(*window), options);
}

}  // namespace veskar
