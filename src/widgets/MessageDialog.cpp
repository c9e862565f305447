#include "widgets/MessageDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/Navigator.h"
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
    : CommonDialog(title, nullptr, parent), m_message(new PlainLabel(message))
{
    setObjectName(QStringLiteral("messageDialog"));
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("messageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_message);
    scroll->setMaximumHeight(kMessageDialogMaxHeight);
    scroll->viewport()->setAutoFillBackground(false);
    m_message->setAutoFillBackground(false);
    setContentWidth(kMessageDialogWidth);
    setContent(scroll);
    const AppLocalizations& texts = appLocalizations();
    if (cancelable) {
        QPushButton* cancel = addButton(texts.cancel(), QStringLiteral("cancelButton"));
        connect(cancel, &QPushButton::clicked, this, [this] { closeWith(false); });
    }
    m_confirm = addButton(confirmText.value_or(texts.confirm()), QStringLiteral("confirmButton"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { closeWith(true); });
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
    if (m_confirm) {
        m_confirm->setProperty("containerColor", m_confirmIsWarning ? QVariant(t.colorScheme().error) : QVariant());
        m_confirm->setProperty("contentColor", m_confirmIsWarning ? QVariant(t.colorScheme().onError) : QVariant());
        m_confirm->update();
    }
    m_message->setFont(t.font(t.textTheme().labelLarge));
    // Short texts take only the height they need; longer ones scroll within the limit.
    m_message->setMinimumWidth(kMessageDialogWidth - 8);
    if (auto* scroll = qobject_cast<QScrollArea*>(content())) {
        const int needed = m_message->heightForWidth(kMessageDialogWidth - 8);
        scroll->setFixedHeight(std::min(kMessageDialogMaxHeight, std::max(needed, 0)));
    }
}

QCoro::Task<std::optional<QVariant>> MessageDialog::showCommonDialog(Navigator& navigator, QWidget* child)
{
    auto* route = new Route(RouteKind::dialog, child);
    route->setBarrierDismissible(true);
    route->setBarrierLabel(QStringLiteral("Dismiss"), {});
    route->setBlurBehind(true);
    auto pushed = navigator.push(route);
    co_return co_await std::move(pushed);
}

QCoro::Task<std::optional<bool>> MessageDialog::showMessage(Navigator& navigator, const QString& title,
    const QString& message, bool cancelable, const std::optional<QString>& confirmText, bool confirmIsWarning)
{
    // Built before the first wait, while the caller's texts are certainly alive.
    auto* dialog = new MessageDialog(title, message, cancelable, confirmText);
    dialog->setConfirmIsWarning(confirmIsWarning);
    auto shown = showCommonDialog(navigator, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

}  // namespace veskar
