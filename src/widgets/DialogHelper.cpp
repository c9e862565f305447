#include "widgets/DialogHelper.h"

#include "widgets/CommonDialog.h"
#include "widgets/IconView.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace veskar {
namespace {

QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::success:
        return QStringLiteral("check");
    case MessageIcon::error:
        return QStringLiteral("error");
    case MessageIcon::info:
        break;
    }
    return QStringLiteral("info");
}

// A dialog of one row: a leading widget, a gap and the message.
CommonDialog* rowDialog(QWidget* leading, int gap, const QString& message, int messageSize)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    row->addWidget(leading);
    auto* text = new PlainLabel(message);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    QFont font = text->font();
    font.setPixelSize(messageSize);
    text->setFont(font);
    row->addWidget(text, 1);
    auto* dialog = new CommonDialog({}, content);
    dialog->setPadding(QMargins(24, 20, 24, 20));
    return dialog;
}

Route* openUndismissible(Navigator& navigator, CommonDialog* dialog)
{
    auto* route = new Route(RouteKind::dialog, dialog);
    route->setBarrierDismissible(false);
    return navigator.open(route);
}

}  // namespace

void DialogHelper::showMessageDialog(QWidget* context, const QString& message, MessageIcon icon)
{
    Navigator* navigator = Navigator::rootOf(context);
    if (!navigator)
        return;
    auto* mark = new IconView(iconName(icon));
    mark->setIconSize(24);
    mark->setColor([icon](const Theme& t) {
        return icon == MessageIcon::error ? t.colorScheme().error : t.colorScheme().primary;
    });
    Route* route = openUndismissible(*navigator, rowDialog(mark, 16, message, 16));
    // The timer belongs to the route: it closes that dialog, never whatever lies on top, and
    // goes with it when something else closed it first.
    QTimer::singleShot(navigator->theme().tokens().motion.messageAutoClose, route, [route] { route->close(); });
}

DialogCloser DialogHelper::showProgressDialog(QWidget* context, const QString& message)
{
    Navigator* navigator = Navigator::rootOf(context);
    if (!navigator)
        return [] {
        };
    Route* route = openUndismissible(*navigator, rowDialog(new ProgressSpinner, 20, message, 14));
    return [guard = QPointer<Route>(route)] {
        if (guard)
            guard->close();
    };
}

DialogCloser DialogHelper::updateProgressDialog(QWidget* context, const QString& message, const DialogCloser& current)
{
    if (current)
        current();
    return showProgressDialog(context, message);
}

}  // namespace veskar
