/*
 * Loads the account's traffic records from the panel and lays them out as a column of cards. The
 * constructor hands the LoadedPage a fetch function and an emptiness test, then starts the first
 * load itself. fetchTrafficLogs() stores the result in m_records and showRecords() builds the
 * cards from it, so that list is the one source for a finished load and for a language change
 * alike. The context is held by reference and has to outlive the page.
 */
#include "pages/account/TrafficDetailPage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/AccountRules.h"
#include "platform/Clock.h"
#include "widgets/CommonCard.h"
#include "widgets/IconView.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/ScrollColumn.h"
#include "widgets/SubPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

TrafficDetailPage::TrafficDetailPage(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("trafficDetailPage"));
    auto* host = new QWidget;
    m_listSlot = new QVBoxLayout(host);
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(host);
    scroll->setObjectName(QStringLiteral("trafficDetailContent"));
    m_view = new LoadedPage(QStringLiteral("traffic"), scroll);
    m_view->setFetch([this] { fetchTrafficLogs(); });
    m_view->setEmptyWhen([this] { return m_records.isEmpty(); });
    m_view->addPull(scroll);
    m_view->setEmptyLook(LoadStateView::EmptyLook::titled);
    // A reload keeps the records on screen, under a small indicator.
    m_view->setKeepsContentWhileLoading(true);
    PageLayout::filling(this, m_view);
    // This needs m_view and m_listSlot in place, because it reaches showRecords() at once, while
    // m_records is still empty.
    retranslate();
    fetchTrafficLogs();
}

QWidget* TrafficDetailPage::framed(const AccountContext& context)
{
    return SubPage::framed(new TrafficDetailPage(context), [] { return appLocalizations().trafficDetail(); });
}

// Callers in this class drop the returned task: a QCoro task starts running when called and
// carries on after its handle is gone. The page can therefore be deleted while the panel's answer
// is awaited, which is what the QPointer detects.
QCoro::Task<void> TrafficDetailPage::fetchTrafficLogs()
{
    QPointer<TrafficDetailPage> self(this);
    auto fetching = m_view->fetched(m_context.panel.fetchTrafficLogs());
    std::optional<QList<TrafficLog>> records = co_await std::move(fetching);
    // The page is tested first, since no member may be touched once it is gone. Without a result
    // the function leaves m_records as it was, so earlier records survive a reload that brings
    // none.
    if (!self || !records) {
        co_return;
    }
    // The new list is stored before the view is told that the load ended, because the emptiness
    // test given to the view reads m_records.
    m_records = *records;
    m_view->end();
    showRecords();
}

void TrafficDetailPage::retranslate()
{
    // The records are made again in the new language, or when the load under way ends.
    m_view->setEmptyText(appLocalizations().noTrafficRecord());
    showRecords();
}

void TrafficDetailPage::showRecords()
{
    // When the view answers false, the cards are not rebuilt and the current list stays as it is.
    if (!m_view->showLoad()) {
        return;
    }
    QVBoxLayout* column =
        PageLayout::freshList(m_listSlot, m_list, QStringLiteral("trafficRecords"), theme().tokens().spacing.m);
    for (const TrafficLog& log : m_records) {
        column->addWidget(makeRecord(log));
    }
    // The stretch takes up the spare height, so a few records sit at the top instead of spreading
    // out.
    column->addStretch();
}

QWidget* TrafficDetailPage::makeRecord(const TrafficLog& log)
{
    const AppLocalizations& t = appLocalizations();
    const AccountRules::TrafficRecordView view =
        AccountRules::trafficRecord(log, m_context.services.clock().now().timeZone());
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* top = new QHBoxLayout;
    auto* date = new PlainLabel(view.date);
    date->setObjectName(QStringLiteral("recordDate"));
    date->setFont(theme().font(theme().textTheme().titleSmall));
    // A rate of "1.5" reads as the translated label followed by ": 1.5x".
    auto* rate = new PlainLabel(t.magnification() + QStringLiteral(": ") + view.rate + QStringLiteral("x"));
    rate->setObjectName(QStringLiteral("recordRate"));
    top->addWidget(date);
    top->addStretch();
    top->addWidget(rate);
    column->addLayout(top);
    auto* figures = new QGridLayout;
    const std::tuple<const char*, QString, QString> cells[] = {
        {"arrow-up", t.upload(), view.upload},
        {"arrow-down", t.download(), view.download},
        {"data-saver", t.total(), view.total},
    };
    int col = 0;
    // Each cell fills one grid column, with icon and name in row 0 and the figure in row 1. The
    // equal stretch shares spare width evenly among the three columns.
    for (const auto& [icon, name, value] : cells) {
        auto* heading = new QHBoxLayout;
        auto* iconView = new IconView(QString::fromLatin1(icon));
        iconView->setIconSize(theme().tokens().sizes.iconSmall);
        heading->addWidget(iconView);
        heading->addWidget(new PlainLabel(name), 1);
        figures->addLayout(heading, 0, col);
        auto* figure = new PlainLabel(value);
        figure->setObjectName(QStringLiteral("recordFigure"));
        figures->addWidget(figure, 1, col);
        figures->setColumnStretch(col, 1);
        ++col;
    }
    column->addLayout(figures);
    return new CommonCard(box);
}

}  // namespace veskar
