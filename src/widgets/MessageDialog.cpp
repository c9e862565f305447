/*
 * Builds a question around one label in a scroll area, with buttons that finish the dialog with
 * true or false. applyTheme sets the size of the text area as well as fonts and colours, so it
 * runs once the content and buttons exist and again when the warning flag changes. showMessage
 * creates the dialog, sets that flag and returns the task of openDialog, which carries the answer.
 */
#include "widgets/MessageDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/PlainLabel.h"

#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace veskar {
namespace {

constexpr int kMessageDialogWidth = 300;
constexpr int kMessageDialogMaxHeight = 200;

}  // namespace

MessageDialog::MessageDialog(const QString& title, const QString& message, bool cancelable,
    const std::optional<QString>& confirmText, QWidget* parent)
    : DialogOf(title, nullptr, parent), m_message(new PlainLabel(message))
{
    setObjectName(QStringLiteral("messageDialog"));
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setWordWrap(true);
    // Selectable with the mouse only: a Tab stop on the text would show no focus.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("messageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label follows the viewport's width and wraps there; with horizontal scrolling off, wider
    // text could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(m_message);
    scroll->setMaximumHeight(kMessageDialogMaxHeight);
    scroll->viewport()->setAutoFillBackground(false);
    m_message->setAutoFillBackground(false);
    setContentWidth(kMessageDialogWidth);
    setContent(scroll);
    const AppLocalizations& texts = appLocalizations();
    if (cancelable) {
        QPushButton* cancel = addButton(texts.cancel(), QStringLiteral("cancelButton"));
        connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    }
    // The standard wording is used only when no text was given; an empty string that was given is
    // kept.
    m_confirm = addButton(confirmText.value_or(texts.confirm()), QStringLiteral("confirmButton"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { finish(true); });
    applyTheme();
}

void MessageDialog::setConfirmIsWarning(bool warning)
{
    m_confirmIsWarning = warning;
    applyTheme();
}

void MessageDialog::applyTheme()
{
    CommonDialog::applyTheme();
    const Theme& t = theme();
    // The button is null until the constructor has added it.
    if (m_confirm) {
        // An invalid QVariant unsets a dynamic property, so turning the warning off leaves no
        // error colour behind.
        m_confirm->setProperty("containerColor", m_confirmIsWarning ? QVariant(t.colorScheme().error) : QVariant());
        m_confirm->setProperty("contentColor", m_confirmIsWarning ? QVariant(t.colorScheme().onError) : QVariant());
        m_confirm->update();
    }
    m_message->setFont(t.font(t.textTheme().labelLarge));
    // Short texts take only the height they need; longer ones scroll within the limit.
    m_message->setMinimumWidth(kMessageDialogWidth - 8);
    if (auto* scroll = qobject_cast<QScrollArea*>(content())) {
        // Asked after the font is set, because the height depends on it. A needed height of 60
        // gives an area of 60, one of 350 is held at 200, and a negative answer becomes 0.
        const int needed = m_message->heightForWidth(kMessageDialogWidth - 8);
        scroll->setFixedHeight(std::min(kMessageDialogMaxHeight, std::max(needed, 0)));
    }
}

DialogOptions MessageDialog::formOptions()
{
    return DialogOptions().blurBehind(QStringLiteral("Dismiss"));
}

QCoro::Task<std::optional<bool>> MessageDialog::showMessage(QWidget& context, const QString& title,
    const QString& message, bool cancelable, const std::optional<QString>& confirmText, bool confirmIsWarning)
{
    // Built before the first wait, while the caller's texts are certainly alive.
    auto* dialog = new MessageDialog(title, message, cancelable, confirmText);
    dialog->setConfirmIsWarning(confirmIsWarning);
    return openDialog(&context, dialog, formOptions());
}

}  // namespace veskar
