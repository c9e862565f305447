/*
 * Builds the help and support card once from the remote configuration and routes taps on its rows.
 * The constructor collects the entries that have a screen, lets AccountRules::supportEntries
 * filter and order them, and turns each into a row, a gift card box or the tools entry. A tap goes
 * through openEntry, which pushes a page, opens a configured link or hands the entry to the
 * application's actions. Later changes of size and language work on the existing widgets through
 * two lists the constructor fills: the pairs for arrangePairs and the entry rows for retranslate.
 */
#include "pages/account/AccountSupportCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/GiftCardBox.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/TrafficDetailPage.h"
#include "pages/tools/ToolsEntry.h"
#include "widgets/IconView.h"
#include "widgets/ListItem.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/SubPage.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

namespace veskar {

Q_LOGGING_CATEGORY(lcAccountSupport, "veskar.pages.account.support")

namespace {

// Both pointers refer to string literals, so the struct can be copied freely and owns nothing.
struct EntryLook {
    const char* icon;
    const char* name;
};

// The constructor handles the gift card and the tools before it asks for a look, so the return
// after the switch is not used for the rows it builds. A new enumerator without a case would
// silently get the gift icon and object name.
EntryLook lookOf(AccountEntry entry)
{
    switch (entry) {
    case AccountEntry::orders:
        return {"cart", "ordersEntry"};
    case AccountEntry::trafficDetail:
        return {"line-chart", "trafficDetailEntry"};
    case AccountEntry::tickets:
        return {"mail", "ticketsEntry"};
    case AccountEntry::customerService:
        return {"help", "customerServiceEntry"};
    case AccountEntry::officialWebsite:
        return {"globe", "officialWebsiteEntry"};
    case AccountEntry::joinGroup:
        return {"group", "joinGroupEntry"};
    case AccountEntry::inviteCodes:
        return {"person-add", "inviteCodesEntry"};
    case AccountEntry::giftCard:
    case AccountEntry::tools:
        break;
    }
    return {"gift", "giftCardEntry"};
}

// The title and the subtitle of a row in the current language; an empty subtitle means the row has
// none. Both the constructor and retranslate use it, so a text changed here changes in both
// places.
std::pair<QString, QString> entryTexts(AccountEntry entry)
{
    const AppLocalizations& t = appLocalizations();
    switch (entry) {
    case AccountEntry::orders:
        return {t.orders(), {}};
    case AccountEntry::trafficDetail:
        return {t.trafficDetail(), {}};
    case AccountEntry::tickets:
        return {t.myTickets(), t.myTicketsDesc()};
    case AccountEntry::customerService:
        return {t.onlineCustomerService(), t.onlineCustomerServiceDesc()};
    case AccountEntry::officialWebsite:
        return {t.officialWebsite(), {}};
    case AccountEntry::joinGroup:
        return {t.joinGroup(), {}};
    case AccountEntry::inviteCodes:
        return {t.inviteCodeManagement(), {}};
    case AccountEntry::giftCard:
    case AccountEntry::tools:
        break;
    }
    return {};
}

// The entries that share a row with the one after them.
bool pairsWithNext(AccountEntry entry, AccountEntry next)
{
    return (entry == AccountEntry::orders && next == AccountEntry::trafficDetail) ||
        (entry == AccountEntry::officialWebsite && next == AccountEntry::joinGroup);
}

}  // namespace

// The context is kept by reference and must outlive the card, since the row taps use it later. The
// configuration is a const copy: a changed one needs a new card.
AccountSupportCard::AccountSupportCard(const AccountContext& context, std::optional<RemoteConfig> config,
    QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_config(std::move(config)),
      m_heading(PlainLabel::named(QStringLiteral("helpAndSupportLabel")))
{
    setObjectName(QStringLiteral("supportCard"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_heading);

    // These entries are served by the card itself, through its own pages, links or embedded
    // widgets, so they count as present without asking. The three in the loop below depend on
    // whether the application registered an action for them.
    QSet<AccountEntry> built{AccountEntry::trafficDetail, AccountEntry::officialWebsite, AccountEntry::joinGroup,
        AccountEntry::inviteCodes, AccountEntry::giftCard, AccountEntry::tools};
    for (AccountEntry entry : {AccountEntry::orders, AccountEntry::tickets, AccountEntry::customerService}) {
        if (m_context.actions.has(entry)) {
            built.insert(entry);
        }
    }
    const QList<AccountEntry> entries = AccountRules::supportEntries(m_config, built);
    // Holds a row that has its first half and waits for the second; null at all other times.
    QHBoxLayout* pair = nullptr;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AccountEntry entry = entries[i];
        // The gift card and the tools are widgets of their own and are not listed in m_entryRows,
        // so retranslate leaves them alone.
        if (entry == AccountEntry::giftCard) {
            auto* gift = new GiftCardBox(m_context);
            connect(gift, &GiftCardBox::redeemed, this, &AccountSupportCard::giftCardRedeemed);
            column->addWidget(gift);
            continue;
        }
        if (entry == AccountEntry::tools) {
            column->addWidget(new ToolsEntry(m_context.tools));
            continue;
        }
        const EntryLook look = lookOf(entry);
        const auto [title, subtitle] = entryTexts(entry);
        auto* row = new ListItem(title);
        row->setObjectName(QString::fromLatin1(look.name));
        m_entryRows.append({entry, row});
        row->setLeading(new IconView(QString::fromLatin1(look.icon)));
        if (!subtitle.isEmpty()) {
            row->setSubtitle(subtitle);
        }
        row->setTappable(true);
        connect(row, &ListItem::tapped, this, [this, entry] { openEntry(entry); });
        // A pair starts only if the partner is the very next entry. When orders is filtered out,
        // for example, traffic detail finds no open pair and takes a full row.
        const bool startsPair = i + 1 < entries.size() && pairsWithNext(entry, entries[i + 1]);
        if (startsPair) {
            pair = new QHBoxLayout;
            pair->addWidget(row, 1);
            continue;
        }
        // The entry after a pair's first half is always its partner, traffic detail or the group,
        // and neither takes the early branches above. An opened layout is therefore always
        // completed and handed to the column here.
        if (pair) {
            pair->addWidget(row, 1);
            column->addLayout(pair);
            // The cast holds because the first item put into the layout was the ListItem of the
            // previous round.
            m_pairs.append({pair, static_cast<ListItem*>(pair->itemAt(0)->widget()), row});
            pair = nullptr;
            continue;
        }
        column->addWidget(row);
    }
    retranslate();
    applyTheme();
}

AccountSupportCard::~AccountSupportCard() = default;

// The width is known only once the widget is sized, so the pairs are arranged after each resize
// and not in the constructor.
void AccountSupportCard::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    arrangePairs();
}

void AccountSupportCard::arrangePairs()
{
    // The width a row needs beside its title: its icon, gaps and paddings.
    const auto besideTitle = [](const ListItem* row) {
        // The row's wish less the title's wish leaves the fixed part: 180 for the row and 120 for
        // the title give 60. Without a title widget nothing is subtracted and the answer is 0.
        const QWidget* title = row->titleWidget();
        return title ? row->sizeHint().width() - title->sizeHint().width() : 0;
    };
    // The widest word of the row's title and subtitle.
    const auto widestWord = [](const ListItem* row) {
        int widest = 0;
        const std::pair<QString, const QWidget*> parts[] = {{row->title(), row->titleWidget()},
            {row->subtitle(), row->subtitleWidget()}};
        for (const auto& [text, part] : parts) {
            // Title and subtitle can have different fonts, so each is measured with its own; the
            // row's font stands in when the part has no widget.
            const QFontMetrics metrics(part ? part->font() : row->font());
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                widest = std::max(widest, metrics.horizontalAdvance(word));
            }
        }
        return widest;
    };
    for (const Pair& pair : std::as_const(m_pairs)) {
        const int inner =
            contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
        // With 400 pixels inside and a spacing of 8, each half is 196: a longest word of 130 plus
        // 60 beside it needs 190 and fits. At 380 the half is 186 and the pair is stacked. One row
        // that does not fit is enough to stack both.
        const int half = (inner - pair.layout->spacing()) / 2;
        bool fits = true;
        for (const ListItem* row : {pair.first, pair.second}) {
            if (widestWord(row) + besideTitle(row) > half) {
                fits = false;
            }
        }
        const QBoxLayout::Direction direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // The direction is set only when it differs, so an ordinary resize does not disturb the
        // layout.
        if (pair.layout->direction() != direction) {
            pair.layout->setDirection(direction);
        }
    }
}

// The traffic and invitation pages are pushed from here without waiting for the result of the
// push. Entries without a case go to the application's actions, which the constructor asked about
// before it showed orders, tickets or customer service.
void AccountSupportCard::openEntry(AccountEntry entry)
{
    switch (entry) {
    case AccountEntry::trafficDetail: {
        auto opening = SubPage::push(this, TrafficDetailPage::framed(m_context));
        Q_UNUSED(opening);
        return;
    }
    case AccountEntry::inviteCodes: {
        auto opening = SubPage::push(this, InviteCodePage::framed(m_context));
        Q_UNUSED(opening);
        return;
    }
    case AccountEntry::officialWebsite:
    case AccountEntry::joinGroup:
        openLink(entry);
        return;
    default:
        m_context.actions.open(entry, this);
        return;
    }
}

void AccountSupportCard::openLink(AccountEntry entry)
{
    const AppLocalizations& t = appLocalizations();
    const RemoteConfig config = m_config.value_or(RemoteConfig{});
    const bool website = entry == AccountEntry::officialWebsite;
    const QString address = website ? config.hostSource : config.customer;
    // supportEntries leaves out a link entry whose address is empty, and the configuration does
    // not change afterwards, so this guards against that rule and this method drifting apart.
    if (address.isEmpty()) {
        snack(website ? t.unableToGetOfficialWebsiteUrl() : t.unableToGetGroupUrl());
        return;
    }
    if (!m_context.services.openLink(QUrl(address))) {
        // Only the scheme is logged, which keeps the configured address out of the log.
        qCWarning(lcAccountSupport) << "a link of the remote configuration was not opened:" << QUrl(address).scheme();
        snack(t.unableToOpenLink());
    }
}

void AccountSupportCard::snack(const QString& text)
{
    m_context.services.snack(this, text);
}

void AccountSupportCard::applyTheme()
{
    m_heading->setFont(theme().font(theme().textTheme().titleMedium));
}

void AccountSupportCard::retranslate()
{
    // Retitled in place: a rebuilt card would drop a half-typed gift card and the rows someone
    // may still hold.
    m_heading->setText(appLocalizations().helpAndSupport());
    for (const auto& [entry, row] : std::as_const(m_entryRows)) {
        const auto [title, subtitle] = entryTexts(entry);
        row->setTitle(title);
        // A row without a subtitle never received one in the constructor, so there is nothing to
        // clear.
        if (!subtitle.isEmpty()) {
            row->setSubtitle(subtitle);
        }
    }
}

}  // namespace veskar
