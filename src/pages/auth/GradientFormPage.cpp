/*
 * Provides the common frame for form pages and the logic for requesting an e-mail code. A derived
 * page puts its rows into formColumn(), and must register its two controls through setControls()
 * before setBusy() or sendCodeTo() runs, as both use the pointers unchecked. The frame sits in a
 * stacked layout, so showInstead() can swap it for another view and bring it back with its
 * contents intact. The arrow, the Esc key and the link all end in backRequested(); leaving the
 * page is up to whoever receives it.
 */
#include "pages/auth/GradientFormPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthCard.h"
#include "pages/auth/AuthContext.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthLook.h"
#include "pages/auth/AuthPanel.h"
#include "pages/auth/AuthRules.h"
#include "pages/auth/CodeCountdown.h"
#include "pages/auth/SendCodeButton.h"
#include "pages/shared/AuthSubmitButton.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/ThemeHost.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>

namespace veskar {

GradientFormPage::GradientFormPage(QWidget* parent) : Themed<QWidget>(parent)
{
    // This must remain the page's own layout, because showInstead() casts layout() to
    // QStackedLayout without a check.
    auto* stack = new QStackedLayout(this);
    m_frame = new QWidget;
    auto* outer = new QVBoxLayout(m_frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 0);
    m_back = new IconButton(QStringLiteral("back"));
    m_back->setObjectName(QStringLiteral("backButton"));
    // The arrow stays white on the gradient in both brightnesses.
    AuthLook::drawInWhite(m_back);
    bar->addWidget(m_back);
    bar->addStretch(1);
    outer->addLayout(bar);

    auto* host = new QWidget;
    host->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    // Together with the equal stretch after the card, this centres the form vertically when there
    // is height to spare; in a low window both shrink and the scroll area takes over.
    column->addStretch(1);
    m_title = new PlainLabel;
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = new PlainLabel;
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addSpacing(12);
    m_card = new AuthCard;
    column->addWidget(m_card, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_error = new AuthErrorBox(false);
    m_card->column()->addWidget(m_error);
    // Added empty between the error box and the back row, so rows that a derived page adds later
    // still land in that place.
    m_formColumn = new QVBoxLayout;
    m_formColumn->setSpacing(16);
    m_card->column()->addLayout(m_formColumn);
    auto* backRow = new QHBoxLayout;
    backRow->addStretch(1);
    m_backPrompt = new PlainLabel;
    m_backLink = new QPushButton;
    m_backLink->setObjectName(QStringLiteral("backToLoginLink"));
    backRow->addWidget(m_backPrompt);
    backRow->addWidget(m_backLink);
    backRow->addStretch(1);
    m_card->column()->addLayout(backRow);

    outer->addWidget(AuthLook::transparentScroll(host), 1);
    stack->addWidget(m_frame);
    connect(m_back, &IconButton::clicked, this, &GradientFormPage::backRequested);
    // Esc leads back to sign-in as the arrow does, from wherever the focus is on the form; an open
    // list (the address ends) takes its own Esc first.
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits the key to times when the focus is on this page or one of its children, so it does
    // not fire for other parts of the window.
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, [this] {
        // Disabling the arrow does not disable the shortcut, so its state is checked here to keep
        // both in step.
        if (m_back->isEnabled()) {
            emit backRequested();
        }
    });
    connect(m_backLink, &QPushButton::clicked, this, &GradientFormPage::backRequested);
}

void GradientFormPage::setHeadings(const QString& title, const QString& subtitle, const QString& backPrompt)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_backPrompt->setText(backPrompt);
    m_backLink->setText(appLocalizations().backToLogin());
}

void GradientFormPage::setError(const std::optional<QString>& text)
{
    m_error->setText(text);
}

void GradientFormPage::setControls(AuthSubmitButton* submit, SendCodeButton* send)
{
    m_submit = submit;
    m_send = send;
}

// Switches both controls together, so neither the form nor a new code can be sent while a request
// runs.
void GradientFormPage::setBusy(bool busy)
{
    m_submit->setBusy(busy);
    m_send->setFormBusy(busy);
}

// Unlike setBusy(), this may be called before setControls(); it then answers false.
bool GradientFormPage::isBusy() const
{
    return m_submit && m_submit->isBusy();
}

// Runs in three steps: refuse early, await the panel, then report. A running count-down returns
// silently and an empty address shows the message, both without a request. The reference
// parameters are not copied into the coroutine, so they are used only before it suspends.
QCoro::Task<> GradientFormPage::sendCodeTo(const QString& email, const QString& emptyMessage,
    const AuthContext& context)
{
    // Taken out of the context now, since the context itself may be gone after the wait. The
    // services object must still exist when the task resumes, as the snackbar uses it.
    AuthPanel& panel = context.panel;
    ScreenServices& services = context.services;
    // The page can be closed and destroyed while the request runs; this pointer then becomes null.
    QPointer<GradientFormPage> self(this);
    if (m_send->countdown().isCounting())
        co_return;
    if (email.isEmpty()) {
        setError(emptyMessage);
        co_return;
    }
    // A copy held by the coroutine, which stays valid for the whole request even if the caller's
    // string changes or disappears.
    const QString address = email;
    setBusy(true);
    setError(std::nullopt);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sending = panel.sendEmailVerify(address);
        co_await std::move(sending);
    } catch (...) {
        // Kept for later rather than shown here, so that one check of the page's existence covers
        // success and failure alike.
        failure = std::current_exception();
    }
    // Nothing of the page may be touched before this check. If the page is gone, the outcome is
    // dropped, a failure included.
    if (!self)
        co_return;
    if (failure) {
        self->setError(AuthRules::failureText(failure));
    } else {
        // Only a sent code starts the count-down; after a failure the user can try again at once.
        self->m_send->countdown().start();
        Snackbar::Options sent;
        sent.text = appLocalizations().emailCodeSendSuccess();
        services.showSnackbar(self, std::move(sent));
    }
    // Reached after success and failure alike; without it the controls would stay blocked.
    self->setBusy(false);
}

// The page keeps at most one such view and takes charge of it: an earlier view is removed and
// deleted when another one, or null, is given. A pointer to a replaced view must therefore not be
// used again.
void GradientFormPage::showInstead(QWidget* view)
{
    auto* stack = static_cast<QStackedLayout*>(layout());
    if (m_instead && m_instead != view) {
        stack->removeWidget(m_instead);
        // Deferred deletion lets a view be replaced from within one of its own signal handlers.
        m_instead->deleteLater();
        m_instead = nullptr;
    }
    if (view) {
        m_instead = view;
        stack->addWidget(view);
        stack->setCurrentWidget(view);
    } else {
        stack->setCurrentWidget(m_frame);
    }
}

// Title and subtitle lie on the gradient and stay white in every theme, while the back row lies on
// the card and follows the theme.
void GradientFormPage::applyTheme()
{
    const Theme& t = theme();
    AuthLook::setTextStyle(m_title, t, t.textTheme().headlineMedium.toBold(), Qt::white);
    AuthLook::setTextStyle(m_subtitle, t, t.textTheme().bodyLarge, QColor(255, 255, 255, 225));
    AuthLook::setTextStyle(m_backPrompt, t, t.textTheme().bodyMedium, t.colorScheme().onSurfaceVariant);
    AuthLook::styleTextButton(m_backLink, t);
}

void GradientFormPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorScheme& s = theme().colorScheme();
    QColor from = s.primary;
    QColor to = s.secondary;
    from.setAlphaF(0.8);
    to.setAlphaF(0.8);
    // The gradient colours are only 80 percent opaque, so the surface colour is laid down first
    // and tints the result.
    p.fillRect(rect(), s.surface);
    AuthLook::paintGradient(p, rect(), from, to);
}

void GradientFormPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_card->fitWindow(width());
}

}  // namespace veskar
