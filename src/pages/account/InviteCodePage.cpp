/*
 * Shows the account's invite statistics and codes, and lets the user create and copy codes. Loads
 * go through startLoading(), a panel call and endLoading(), which ends in showData(); that builds
 * both cards afresh from m_data instead of updating them. Creating a code runs the same cycle and
 * then fetches again, so the list shown is the panel's and never one extended locally. The
 * coroutines hold a QPointer to the page and check it after each wait, since the page may be
 * closed meanwhile.
 */
#include "pages/account/InviteCodePage.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "panel/HttpTypes.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonCard.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/ScrollColumn.h"
#include "widgets/SubPage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// A new code may be asked for once in this time.
constexpr qint64 kInviteCreateIntervalMs = 3000;

// Builds one figure of the statistics card. The colour is fixed when the item is made, and the
// icon's colour function ignores the theme it is given, so a different colour needs a new item.
QWidget* inviteStatItem(const QString& name, const QString& icon, const QString& label, const QString& value,
    QColor color, const QFont& figureFont)
{
    auto* item = new QWidget;
    item->setObjectName(name);
    auto* column = new QVBoxLayout(item);
    auto* heading = new QHBoxLayout;
    auto* iconView = new IconView(icon);
    iconView->setColor([color](const Theme&) { return color; });
    heading->addWidget(iconView);
    auto* text = new PlainLabel(label);
    heading->addWidget(text, 1);
    column->addLayout(heading);
    auto* figure = new PlainLabel(value);
    figure->setObjectName(name + QStringLiteral("Value"));
    figure->setFont(figureFont);
    ColorExtension::setTextColour(text, color);
    ColorExtension::setTextColour(figure, color);
    column->addWidget(figure);
    return item;
}

}  // namespace

InviteCodePage::InviteCodePage(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_createGuard(kInviteCreateIntervalMs)
{
    setObjectName(QStringLiteral("inviteCodePage"));
    // Made without a parent, because framed() passes it on to the title bar. Until something
    // adopts it, the page has to delete it.
    m_refresh = new IconButton(QStringLiteral("refresh"));
    m_refresh->setObjectName(QStringLiteral("inviteRefresh"));
    auto* host = new QWidget;
    m_listSlot = new QVBoxLayout(host);
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(host);
    scroll->setObjectName(QStringLiteral("inviteCodeContent"));
    m_view = new LoadedPage(QStringLiteral("invite"), scroll);
    m_view->setFetch([this] { fetchData(); });
    // Missing data is what counts as empty here, not an empty list: an account without codes still
    // gets its statistics and the "no invite code" line.
    m_view->setEmptyWhen([this] { return !m_data; });
    m_view->addPull(scroll);
    m_view->setEmptyLook(LoadStateView::EmptyLook::titled);
    // A reload keeps the codes on screen, under a small indicator.
    m_view->setKeepsContentWhileLoading(true);
    PageLayout::filling(this, m_view);
    connect(m_refresh.data(), &IconButton::clicked, this, [this] { fetchData(); });
    // This runs showData() before any data has arrived, so the view has to be set up completely
    // first. The first load starts only after it.
    retranslate();
    fetchData();
}

InviteCodePage::~InviteCodePage()
{
    // A button that was given a parent is deleted by that parent; deleting it here too would free
    // it twice. The null test covers a title bar that was destroyed first.
    if (m_refresh && !m_refresh->parent()) {
        delete m_refresh;
    }
}

QWidget* InviteCodePage::framed(const AccountContext& context)
{
    auto* page = new InviteCodePage(context);
    return SubPage::framed(page, [] { return appLocalizations().inviteCodeManagement(); }, {page->refreshButton()});
}

void InviteCodePage::startLoading()
{
    m_refresh->setEnabled(false);
    m_view->begin();
}

// The load ends before the cards are built because makeCodesCard() takes the create button's
// enabled state from isLoading(). In the other order the new button could be made disabled and
// stay so until the next rebuild.
void InviteCodePage::endLoading()
{
    m_view->end();
    m_refresh->setEnabled(true);
    showData();
}

QCoro::Task<void> InviteCodePage::fetchData()
{
    QPointer<InviteCodePage> self(this);
    startLoading();
    auto fetching = m_view->fetched(m_context.panel.fetchInviteCodes());
    std::optional<InviteCodeResponse> answer = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    // Without an answer m_data keeps the earlier response, so a failed reload does not throw away
    // codes already loaded.
    if (answer) {
        m_data = *answer;
    }
    endLoading();
}

// Creates a code, then reloads the list before reporting success. A refused press returns before
// startLoading(), so it leaves the view and the refresh button as they are.
QCoro::Task<void> InviteCodePage::createInviteCode()
{
    QPointer<InviteCodePage> self(this);
    // The attempt counts from the press, also when the panel then refuses it.
    if (!m_createGuard.pass(m_context.services.clock().nowMs())) {
        snack(appLocalizations().createInviteCodeBusy());
        co_return;
    }
    startLoading();
    try {
        auto creating = m_context.panel.createInviteCode();
        co_await std::move(creating);
    } catch (...) {
        // This path does not reach fetchData(), so it must call endLoading() itself; without that
        // the refresh button would stay disabled. The failure is handed to the view before the
        // load ends, so that showData() already finds it there.
        if (!self) {
            co_return;
        }
        const std::exception_ptr failure = std::current_exception();
        m_view->fail(FailureText::of(failure, FailureText::unknownError()));
        endLoading();
        // The snack's own heading stands in for the panel operation's.
        snack(appLocalizations().createInviteCodeFailed() + QStringLiteral(": ") +
            FailureText::shown(failure, FailureText::Heading::screen));
        co_return;
    }
    if (!self) {
        co_return;
    }
    // fetchData() closes the load begun above through its own endLoading(), so this path must not
    // end it a second time.
    auto reloading = fetchData();
    co_await std::move(reloading);
    if (self) {
        snack(appLocalizations().createInviteCodeSuccess());
    }
}

// Takes the code by value: a reload during the wait destroys the row whose button started this,
// along with the string its handler holds, while the coroutine's own copy lives on.
QCoro::Task<void> InviteCodePage::copyInviteCode(QString code)
{
    QPointer<InviteCodePage> self(this);
    const QString copied = code;
    std::optional<RemoteConfig> config;
    // A failed configuration only changes what is copied. The handler does not return, and
    // inviteCopyText() gets an empty optional to work with.
    try {
        auto fetching = m_context.panel.remoteConfig();
        config = co_await std::move(fetching);
    } catch (...) {
        // Without the configuration there is no link to put before the code; the code alone
        // still invites.
        config.reset();
    }
    if (!self) {
        co_return;
    }
    const AppLocalizations& t = appLocalizations();
    if (m_context.services.copyText(AccountRules::inviteCopyText(config, copied))) {
        snack(t.copyInviteCodeSuccess());
    } else {
        snack(t.copyInviteCodeFailed() + QStringLiteral(": ") + FailureText::unknownError());
    }
}

void InviteCodePage::retranslate()
{
    // The cards are made again in the new language (a load under way makes them when it ends),
    // and a failure shows the failure's own text.
    m_view->setEmptyText(appLocalizations().noMessage());
    showData();
}

// Replaces the list with cards made from the current data, language and theme. It is called after
// every load and on a language change, so it must not rely on anything kept from an earlier build.
void InviteCodePage::showData()
{
    // Stops here when the view shows something other than content. Below this line m_data is read
    // without a check, so it must hold a value; the condition given to setEmptyWhen() is what
    // reports that it does not.
    if (!m_view->showLoad()) {
        return;
    }
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    QVBoxLayout* column = PageLayout::freshList(m_listSlot, m_list, QStringLiteral("inviteContent"), spacing.l);
    column->setContentsMargins(spacing.l, spacing.s, spacing.l, spacing.xxl);
    column->addWidget(makeStatsCard(AccountRules::inviteStats(m_data->stat)));
    column->addWidget(makeCodesCard(m_data->codes));
    column->addStretch();
}

QWidget* InviteCodePage::makeStatsCard(const AccountRules::InviteStats& stats)
{
    const AppLocalizations& t = appLocalizations();
    const ColorScheme& scheme = theme().colorScheme();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* heading = new PlainLabel(t.inviteStatistics());
    heading->setFont(theme().font(theme().textTheme().titleMedium));
    column->addWidget(heading);
    // One bold font is made here and shared by the four figures, which differ only in colour.
    const QFont figureFont = theme().font(theme().textTheme().headlineSmall.toBold());
    auto* grid = new QGridLayout;
    grid->addWidget(inviteStatItem(QStringLiteral("inviteCount"), QStringLiteral("person-add"), t.inviteCount(),
                        QString::number(stats.invited), scheme.primary, figureFont),
        0, 0);
    grid->addWidget(inviteStatItem(QStringLiteral("commissionRate"), QStringLiteral("speed"), t.commissionRate(),
                        QString::number(stats.ratePercent) + QStringLiteral("%"), scheme.secondary, figureFont),
        0, 1);
    // Both commission amounts are counted in cents and become currency text only here; the rate
    // beside them is already a percentage and just gets its sign.
    grid->addWidget(inviteStatItem(QStringLiteral("totalCommission"), QStringLiteral("line-chart"), t.totalCommission(),
                        DisplayFormat::formatCnyFromCents(stats.totalCents), scheme.tertiary, figureFont),
        1, 0);
    grid->addWidget(inviteStatItem(QStringLiteral("pendingCommission"), QStringLiteral("schedule"),
                        t.pendingCommission(), DisplayFormat::formatCnyFromCents(stats.pendingCents), scheme.error,
                        figureFont),
        1, 1);
    column->addLayout(grid);
    return new CommonCard(box);
}

// Builds the list card: a heading with the create button where the rules allow another code, then
// one row for each code, or a single line when there are none.
QWidget* InviteCodePage::makeCodesCard(const QList<InviteCode>& codes)
{
    const AppLocalizations& t = appLocalizations();
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(spacing.m);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new IconView(QStringLiteral("badge")));
    auto* title = new PlainLabel(t.inviteCodeList());
    title->setFont(theme().font(theme().textTheme().titleMedium));
    heading->addWidget(title, 1);
    // The rule gets the number of codes in this answer. At the limit the button is left out
    // instead of disabled, and it returns with the rebuild after a load that brings fewer codes.
    if (AccountRules::canCreateInviteCode(codes.size())) {
        auto* create = new QPushButton(t.createInviteCode());
        create->setObjectName(QStringLiteral("createInviteCode"));
        create->setEnabled(!m_view->isLoading());
        connect(create, &QPushButton::clicked, this, [this] { createInviteCode(); });
        heading->addWidget(create);
    }
    column->addLayout(heading);
    if (codes.isEmpty()) {
        auto* none = new PlainLabel(t.noInviteCode());
        none->setObjectName(QStringLiteral("noInviteCode"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    // The zone comes from the same clock service that times the create button, not from the system
    // directly, and is read once so that all rows agree.
    const QTimeZone zone = m_context.services.clock().now().timeZone();
    for (const InviteCode& code : codes) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* codeText = new PlainLabel(code.code);
        // Each row uses the same object names, so looking one up by name finds the first row; to
        // reach a certain code, go through all matches.
        codeText->setObjectName(QStringLiteral("inviteCode"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setBold(true);
        codeText->setFont(mono);
        ColorExtension::setTextColour(codeText, theme().colorScheme().primary);
        texts->addWidget(codeText);
        auto* when = new QHBoxLayout;
        auto* clock = new IconView(QStringLiteral("schedule"));
        clock->setIconSize(theme().tokens().sizes.iconSmall);
        when->addWidget(clock);
        when->addWidget(
            new PlainLabel(
                DisplayFormat::formatEpochSeconds(code.createdAt, DateTimePattern::minutes, zone).value_or(QString())),
            1);
        texts->addLayout(when);
        row->addLayout(texts, 1);
        auto* copy = new IconButton(QStringLiteral("copy"));
        copy->setObjectName(QStringLiteral("copyInviteCode"));
        // The handler keeps its own copy of the string, because the list this loop walks may be
        // replaced by the next load while the button is still on screen.
        const QString text = code.code;
        connect(copy, &IconButton::clicked, this, [this, text] { copyInviteCode(text); });
        row->addWidget(copy);
        column->addLayout(row);
    }
    return new CommonCard(box);
}

// Uses the page itself as the snack's context, so a coroutine must have checked that the page
// still exists before calling it.
void InviteCodePage::snack(const QString& text)
{
    m_context.services.snack(this, text);
}

}  // namespace veskar
