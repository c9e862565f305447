/*
 * Keeps one sign-in form and moves it between a wide two-column view and a narrow card view as the
 * page width changes. The constructor creates the form, both views and the corner buttons first,
 * because setting texts, colours and places touches all of them. The first show queues a read of
 * the stored account, which may fill the fields and the two boxes. Signing in checks the fields,
 * awaits the flow and stores the account only after success. Both coroutines hold a guarded
 * pointer to the page, as it can be destroyed while they wait.
 */
#include "pages/auth/LoginPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthCard.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/AuthFlow.h"
#include "pages/auth/AuthLook.h"
#include "pages/auth/AuthRules.h"
#include "pages/auth/LanguageMenuButton.h"
#include "pages/auth/LoginInfoPanel.h"
#include "pages/auth/ThemeMenuButton.h"
#include "pages/shared/AuthSubmitButton.h"
#include "panel/SavedCredentials.h"
#include "platform/Clock.h"
#include "shell/AppIcon.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>

namespace veskar {
namespace {

constexpr int kCornerMargin = 16;
constexpr int kCornerGap = 25;
constexpr int kWideFormWidth = 460;
constexpr int kWideSideSpace = 40;

QString rightsLine(const ScreenServices& services)
{
    // The year is read from the service clock at each call, so a line already on screen keeps its
    // year until retranslate() runs again.
    return appLocalizations().copyrightAllRightsReserved(services.clock().now().date().year());
}

}  // namespace

LoginPage::LoginPage(const AuthContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("loginPage"));
    m_stack = new QStackedLayout(this);
    // The form has no parent yet. placeLayout() puts it into one of the two views, which then owns
    // it, so the constructor has to end with that call.
    m_form = buildForm();
    m_wideView = buildWide();
    m_narrowView = buildNarrow();
    m_stack->addWidget(m_wideView);
    m_stack->addWidget(m_narrowView);
    // Both corner buttons are children of the page and not of a view, so they stay in place when
    // the stack switches views.
    m_language = new LanguageMenuButton(m_context.appSetting, this);
    // Must exist before the event filter is installed: a resize of the language button leads to
    // placeCornerButtons(), which uses both pointers.
    m_theme = new ThemeMenuButton(m_context.themeSetting, this);
    // A chosen language changes the button's label and so its width: both buttons are placed
    // again (right to left, the language button's own edge moves too).
    m_language->installEventFilter(this);
    retranslate();
    applyTheme();
    placeLayout();
}

QWidget* LoginPage::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_title = new PlainLabel;
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_welcome = new PlainLabel;
    m_welcome->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_welcome);
    column->addSpacing(8);
    m_error = new AuthErrorBox(true);
    column->addWidget(m_error);
    m_email = new AuthField({QStringLiteral("email"), QStringLiteral("mail"), QString(), QString(), false});
    m_password = new AuthField({QStringLiteral("password"), QStringLiteral("lock"), QString(), QString(), true});
    column->addWidget(m_email);
    column->addWidget(m_password);
    connect(m_email, &AuthField::submitted, this, [this] { m_password->edit()->setFocus(); });
    // Enter does what the button does: a second sign-in while one runs would replace the first
    // one's session under the home page it opens.
    connect(m_password, &AuthField::submitted, this, [this] {
        if (!m_busy)
            login();
    });

    auto* boxes = new QHBoxLayout;
    m_rememberBox = new QCheckBox;
    m_rememberBox->setObjectName(QStringLiteral("rememberBox"));
    m_autoLoginBox = new QCheckBox;
    m_autoLoginBox->setObjectName(QStringLiteral("autoLoginBox"));
    boxes->addWidget(m_rememberBox, 1);
    boxes->addWidget(m_autoLoginBox, 1);
    column->addLayout(boxes);
    // clicked comes from the user's press and not from setChecked(), so refreshBoxes() can set the
    // boxes without toggling the choice again. The box has already flipped itself by now;
    // refreshBoxes() overwrites that with what m_choice decided.
    connect(m_rememberBox, &QCheckBox::clicked, this, [this] {
        m_choice.toggleRemember();
        refreshBoxes();
    });
    connect(m_autoLoginBox, &QCheckBox::clicked, this, [this] {
        m_choice.toggleAutoLogin();
        refreshBoxes();
    });

    m_loginButton = new AuthSubmitButton(QString(), QStringLiteral("login"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    column->addWidget(m_loginButton);
    // The returned task is dropped on purpose of running on its own: a QCoro task starts at once
    // and continues after its handle is gone.
    connect(m_loginButton, &QPushButton::clicked, this, [this] { login(); });

    auto* links = new QHBoxLayout;
    m_registerLink = new QPushButton;
    m_registerLink->setObjectName(QStringLiteral("registerLink"));
    m_forgotLink = new QPushButton;
    m_forgotLink->setObjectName(QStringLiteral("forgotLink"));
    links->addWidget(m_registerLink);
    links->addStretch(1);
    links->addWidget(m_forgotLink);
    column->addLayout(links);
    AuthFlow& flow = m_context.flow;
    connect(m_registerLink, &QPushButton::clicked, this, [&flow] { flow.showRegister(); });
    connect(m_forgotLink, &QPushButton::clicked, this, [&flow] { flow.showResetPassword(); });
    refreshBoxes();
    return form;
}

QWidget* LoginPage::buildWide()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("loginWide"));
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_info = new LoginInfoPanel;
    // Stretch 4 against 6 below: at a page width of 1000 the panel gets 400 and the form side 600,
    // if the minimum sizes allow it.
    row->addWidget(m_info, 4);
    auto* host = new QWidget;
    auto* hostRow = new QHBoxLayout(host);
    hostRow->setContentsMargins(kWideSideSpace, 24, kWideSideSpace, 24);
    hostRow->addStretch(1);
    auto* slot = new QWidget;
    slot->setMaximumWidth(kWideFormWidth);
    slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_wideSlot = new QVBoxLayout(slot);
    m_wideSlot->setContentsMargins(0, 0, 0, 0);
    // These two stretches are items 0 and 1. placeLayout() inserts the form at index 1, between
    // them, which centres it vertically; changing the items here means changing that index.
    m_wideSlot->addStretch(1);
    m_wideSlot->addStretch(1);
    // The large factor lets the slot take nearly all the width until its maximum stops it. With a
    // form side of 600, the margins leave 520, the slot takes 460 and the outer stretches share
    // the other 60.
    hostRow->addWidget(slot, 100);
    hostRow->addStretch(1);
    QScrollArea* scroll = AuthLook::transparentScroll(host);
    row->addWidget(scroll, 6);
    return view;
}

QScrollArea* LoginPage::buildNarrow()
{
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    // The corner buttons lie over this view and start 16 pixels from the top, so the top margin of
    // 72 leaves them 56 pixels of height before the content begins.
    column->setContentsMargins(16, 72, 16, 24);
    column->setSpacing(12);
    column->addStretch(1);
    m_narrowName = new PlainLabel(AppIcon::displayName());
    m_narrowName->setAlignment(Qt::AlignCenter);
    m_narrowTagline = new PlainLabel;
    m_narrowTagline->setAlignment(Qt::AlignCenter);
    m_narrowTagline->setWordWrap(true);
    column->addWidget(m_narrowName);
    column->addWidget(m_narrowTagline);
    column->addSpacing(12);
    m_card = new AuthCard;
    column->addWidget(m_card, 0, Qt::AlignHCenter);
    m_narrowRights = new PlainLabel;
    m_narrowRights->setObjectName(QStringLiteral("narrowRights"));
    m_narrowRights->setAlignment(Qt::AlignCenter);
    column->addSpacing(8);
    column->addWidget(m_narrowRights);
    column->addStretch(1);
    return AuthLook::transparentScroll(host);
}

// Runs at construction and on each language change. The labels, captions and buttons set here are
// built with empty texts, so a new one needs its line here too. The product name in the narrow
// view is set once, when that view is built.
void LoginPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_title->setText(texts.login());
    m_welcome->setText(texts.welcomeBackPleaseLoginYourAccount());
    m_email->setCaption(texts.email());
    m_email->setHint(texts.pleaseInputYourEmail());
    m_password->setCaption(texts.password());
    m_password->setHint(texts.pleaseInputPassword());
    m_rememberBox->setText(texts.rememberMe());
    m_autoLoginBox->setText(texts.autoLogin());
    m_loginButton->setLabel(texts.login());
    m_registerLink->setText(texts.registerAccount());
    m_forgotLink->setText(texts.forgotPassword());
    m_info->setTexts(texts.safeAndEfficientNetworkManagementTool(), rightsLine(m_context.services));
    m_narrowTagline->setText(texts.safeAndEfficientNetworkManagementTool());
    m_narrowRights->setText(rightsLine(m_context.services));
    m_language->refresh();
    m_theme->refresh();
}

// Uses widgets of both views whichever is showing, so the constructor may call it only after
// everything is built. The narrow view's texts are white with falling opacity because they stand
// on the primary colour and not on the surface.
void LoginPage::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    AuthLook::setTextStyle(m_title, t, t.textTheme().headlineMedium.toBold(), s.primary);
    AuthLook::setTextStyle(m_welcome, t, t.textTheme().bodyLarge, s.onSurfaceVariant);
    AuthLook::setTextStyle(m_narrowName, t, t.textTheme().headlineLarge.toBold(), Qt::white);
    AuthLook::setTextStyle(m_narrowTagline, t, t.textTheme().bodyLarge, QColor(255, 255, 255, 230));
    AuthLook::setTextStyle(m_narrowRights, t, t.textTheme().bodySmall, QColor(255, 255, 255, 200));
    AuthLook::styleTextButton(m_registerLink, t, QStringLiteral("person-add"));
    AuthLook::styleTextButton(m_forgotLink, t, QStringLiteral("help"));
    m_loginButton->setIconColor(s.onPrimary);
}

void LoginPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ColorScheme& s = theme().colorScheme();
    if (m_wide) {
        p.fillRect(rect(), s.surface);
        return;
    }
    QColor faded = s.primary;
    faded.setAlphaF(0.8);
    // The surface goes down first because the faded colour is only 80 percent opaque and lets what
    // is beneath show through.
    p.fillRect(rect(), s.surface);
    AuthLook::paintGradient(p, rect(), s.primary, faded);
}

void LoginPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayout();
}

void LoginPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loadScheduled)
        return;
    // Set when the read is queued, not when it ends, so hiding and showing the page again cannot
    // queue a second one. The timer is bound to the page and does not fire once the page is
    // destroyed.
    m_loadScheduled = true;
    // After the first frame, as the stored account may take a moment to read.
    QTimer::singleShot(0, this, [this] { loadSavedCredentials(); });
}

void LoginPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // A change of direction swaps the side the buttons hang from without any resize, so nothing
    // else would move them.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCornerButtons();
}

void LoginPage::placeLayout()
{
    // A width equal to kWideWidth still counts as narrow.
    const bool wide = width() > AuthLook::kWideWidth;
    m_card->fitWindow(width());
    // m_wide starts as false, so without m_placed a page that opens narrow would see no change and
    // never place its form. Later calls move the form only when the limit is crossed. The same
    // widgets are moved, so typed text, messages and box states survive the switch.
    if (!m_placed || wide != m_wide) {
        m_placed = true;
        m_wide = wide;
        if (wide) {
            m_wideSlot->insertWidget(1, m_form);
            m_stack->setCurrentWidget(m_wideView);
        } else {
            m_card->column()->addWidget(m_form);
            m_stack->setCurrentWidget(m_narrowView);
        }
        // paintEvent() picks the background by m_wide, so the whole page has to be drawn again.
        update();
    }
    // Needed at every resize, not just at a switch: in a right-to-left layout the buttons are
    // measured from the right edge.
    placeCornerButtons();
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event)
{
    // Placing the buttons may itself resize the language button and lead back here. The nested
    // call finds the size already fitting, so no further resize follows.
    if (watched == m_language && event->type() == QEvent::Resize)
        placeCornerButtons();
    return QWidget::eventFilter(watched, event);
}

// Computes left-to-right positions and lets visualRect() mirror them. With a language button 120
// wide and a theme button 40 wide, they start at x 16 and 16 + 120 + 25 = 161; in a right-to-left
// page 800 wide they start at 664 and 599.
void LoginPage::placeCornerButtons()
{
    m_language->adjustSize();
    m_theme->adjustSize();
    // The corner the text starts from: over the artwork in either direction.
    m_language->setGeometry(
        QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(kCornerMargin, kCornerMargin), m_language->size())));
    const QRect theme(QPoint(kCornerMargin + m_language->width() + kCornerGap, kCornerMargin), m_theme->size());
    m_theme->setGeometry(QStyle::visualRect(layoutDirection(), rect(), theme));
    // The views are siblings of the buttons and fill the page, so the buttons must be kept on top
    // to be seen and clicked.
    m_language->raise();
    m_theme->raise();
}

// Both fields are checked before the result is formed, so both messages appear together. A field
// that passes is given no message, which replaces the one from an earlier attempt.
bool LoginPage::validate()
{
    const AuthRules rules(appLocalizations());
    const std::optional<QString> email = rules.requiredEmail(m_email->text());
    const std::optional<QString> password = rules.requiredPassword(m_password->text());
    m_email->setMessage(email);
    m_password->setMessage(password);
    return !email && !password;
}

void LoginPage::setBusy(bool busy)
{
    // The flag is what blocks Enter in the password field; the button is told separately.
    m_busy = busy;
    m_loginButton->setBusy(busy);
}

// m_choice is the only source of the boxes' state, including whether each can be changed. Call
// this after every change of m_choice.
void LoginPage::refreshBoxes()
{
    m_rememberBox->setChecked(m_choice.remember());
    m_autoLoginBox->setChecked(m_choice.autoLogin());
    m_rememberBox->setEnabled(m_choice.canToggleRemember());
    m_autoLoginBox->setEnabled(m_choice.canToggleAutoLogin());
}

QCoro::Task<> LoginPage::login()
{
    QPointer<LoginPage> self(this);
    if (!validate())
        co_return;
    setBusy(true);
    m_error->setText(std::nullopt);
    const QString email = m_email->text();
    const QString password = m_password->text();
    // Worked out before the wait, so the boxes as they stood at the press decide what is kept,
    // even if they are changed while the sign-in runs.
    const SavedCredentials::Stored keep =
        SavedCredentials::afterLogin(email, password, m_choice.remember(), m_choice.autoLogin());
    // The flow replaces this page once signed in: what comes after works on locals only.
    AuthFlow& flow = m_context.flow;
    SavedCredentials& credentials = m_context.credentials;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> signingIn = flow.login(email, password);
        co_await std::move(signingIn);
    } catch (...) {
        failure = std::current_exception();
    }
    // Returning here leaves the stored account untouched when the sign-in fails. The typed values
    // stay in the fields for another attempt.
    if (failure) {
        if (self) {
            self->m_error->setText(AuthRules::failureText(failure));
            self->setBusy(false);
        }
        co_return;
    }
    // Runs even if the page is already gone, since it needs only the locals.
    try {
        QCoro::Task<void> saving = credentials.save(keep);
        co_await std::move(saving);
    } catch (...) {
        // An account that cannot be kept only means typing it again next time.
    }
    if (self)
        self->setBusy(false);
}

// The loaded flag is set and the signal emitted at the end of the first read, after a failed one
// too. A call made after that returns at once without a signal.
QCoro::Task<> LoginPage::loadSavedCredentials()
{
    QPointer<LoginPage> self(this);
    if (m_credentialsLoaded)
        co_return;
    SavedCredentials& credentials = m_context.credentials;
    std::optional<SavedCredentials::Stored> stored;
    try {
        QCoro::Task<SavedCredentials::Stored> reading = credentials.load();
        stored = co_await std::move(reading);
    } catch (...) {
        // A store that cannot be read leaves the form as it is.
    }
    if (!self)
        co_return;
    // Empty only when the read threw; an account without values still arrives here and is judged
    // by its fill.
    if (stored) {
        const SavedCredentials::Fill fill = SavedCredentials::fillFor(*stored);
        // The boxes are restored only together with an e-mail. Otherwise they keep their present
        // state.
        if (!fill.email.isEmpty()) {
            self->m_email->setText(fill.email);
            self->m_choice.restore(fill.remember, fill.autoLogin);
            self->refreshBoxes();
        }
        if (!fill.password.isEmpty())
            self->m_password->setText(fill.password);
    }
    self->m_credentialsLoaded = true;
    emit self->credentialsLoadFinished();
}

}  // namespace veskar
