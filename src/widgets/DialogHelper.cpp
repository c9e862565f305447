/*
 * Builds one-row dialogs from a leading widget and a message, and opens them so that neither a tap
 * outside nor the back action closes them. A message dialog is then closed by a timer, a progress
 * dialog by the function returned to its caller. Both end in dismiss() on the very dialog that was
 * opened.
 */
#include "widgets/DialogHelper.h"

#include "widgets/CommonDialog.h"
#include "widgets/DialogOf.h"
#include "widgets/IconView.h"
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

}  // namespace

void DialogHelper::showMessageDialog(QWidget* context, const QString& message, MessageIcon icon)
{
    auto* mark = new IconView(iconName(icon));
    mark->setIconSize(24);
    mark->setColor([icon](const Theme& t) {
        return icon == MessageIcon::error ? t.colorScheme().error : t.colorScheme().primary;
    });
    CommonDialog* dialog = showDialog(context, rowDialog(mark, 16, message, 16), DialogOptions().keepOpen());
    // On null the dialog has already been deleted together with its content, so there is nothing
    // to time or free.
    if (!dialog) {
        return;
    }
    // The timer belongs to the dialog: it closes that dialog, never whatever lies on top, and
    // goes with it.
    QTimer::singleShot(dialog->theme().tokens().motion.messageAutoClose, dialog, [dialog] { dialog->dismiss(); });
}

DialogCloser DialogHelper::showProgressDialog(QWidget* context, const QString& message)
{
    CommonDialog* dialog =
        showDialog(context, rowDialog(new ProgressSpinner, 20, message, 14), DialogOptions().keepOpen());
    // The closer may be called late or repeatedly, so it holds a guarded pointer. When no dialog
    // opened the pointer is null from the start, and the caller still gets a function it can call.
    return [guard = QPointer<CommonDialog>(dialog)] {
        if (guard) {
            guard->dismiss();
        }
    };
}

DialogCloser DialogHelper::updateProgressDialog(QWidget* context, const QString& message, const DialogCloser& current)
{
    // An empty std::function throws when called, so a caller that has no progress dialog yet may
    // pass an empty closer.
    if (current)
        current();
    return showProgressDialog(context, message);
}

}  // namespace veskar
