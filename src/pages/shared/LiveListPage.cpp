#include "pages/shared/LiveListPage.h"

#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"

#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {

LiveListPage::LiveListPage(int capacity, std::shared_ptr<Selector<bool>> isCurrent, RememberedPlace remembered,
    QWidget* parent)
    : Themed<QWidget>(parent), m_body(new LongListBody(capacity, this)), m_isCurrent(std::move(isCurrent)),
      m_remembered(std::move(remembered))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    connect(&m_body->view(), &LongListView::chipClicked, this, [this](const QString&, const QString& chip) {
        if (CommonScaffold* scaffold = CommonScaffold::of(this)) {
            scaffold->addKeyword(chip);
        }
    });
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    });
    if (m_isCurrent->value()) {
        initPageState(this);
    }
}

LiveListPage::~LiveListPage()
{
    if (isVisible()) {
        rememberPlace();
    }
}

CommonScaffold::SearchHandler LiveListPage::onSearch()
{
    return [self = QPointer<LiveListPage>(this)](const QString& query) {
        if (self && self->m_query != query) {
            self->m_query = query;
            self->refresh();
        }
    };
}

CommonScaffold::KeywordsHandler LiveListPage::onKeywordsUpdate()
{
    return [self = QPointer<LiveListPage>(this)](const QStringList& keywords) {
        if (self && self->m_keywords != keywords) {
            self->m_keywords = keywords;
            self->refresh();
        }
    };
}

void LiveListPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // On its own, the page is current whenever it is in sight: the navigation's current page
    // never names it there (the tools page's "More" entries open the navigation's own pages).
    if (!event->spontaneous() && standsAlone()) {
        initPageState(this);
    }
    if (m_remembered && !m_placed) {
        m_placed = true;
        // Once the list has its size and rows.
        QTimer::singleShot(0, this, [this] { m_body->view().goTo(*m_remembered); });
    }
}

void LiveListPage::hideEvent(QHideEvent* event)
{
    Themed<QWidget>::hideEvent(event);
    if (!event->spontaneous()) {
        rememberPlace();
    }
}

void LiveListPage::rememberPlace()
{
    if (!m_remembered || !m_placed) {
        return;
    }
    // A list left at its oldest end opens at its newest end again, as a list never scrolled.
    const QScrollBar* bar = m_body->view().verticalScrollBar();
    const bool atOldest = bar->maximum() > 0 && bar->value() == bar->maximum();
    *m_remembered = atOldest ? std::nullopt : m_body->view().place();
}

bool LiveListPage::standsAlone() const
{
    const CommonScaffold* scaffold = CommonScaffold::of(this);
    return scaffold && scaffold->body() == this;
}

}  // namespace veskar
