/*
 * Ties a long list to the scaffold around it: a clicked chip goes out as a keyword, and search
 * text or keywords come back through two handlers that store them and call refresh(). The page
 * sets itself up when the selector turns true or, without a selector, on each show event.
 */
#include "pages/connections/LiveListPage.h"

#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

LiveListPage::LiveListPage(int capacity, std::shared_ptr<Selector<bool>> isCurrent, QWidget* parent)
    : Themed<QWidget>(parent), m_body(new LongListBody(capacity, this)), m_isCurrent(std::move(isCurrent))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    connect(&m_body->view(), &LongListView::chipClicked, this, [this](const QString&, const QString& chip) {
        if (CommonScaffold* scaffold = CommonScaffold::of(this)) {
            scaffold->addKeyword(chip);
        }
    });
    if (m_isCurrent) {
        connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
            if (m_isCurrent->value()) {
                initPageState(this);
            }
        });
        // The signal reports later changes, so a page built while already current is set up here.
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    }
}

LiveListPage::~LiveListPage() = default;

CommonScaffold::SearchHandler LiveListPage::onSearch()
{
    // The guarded pointer turns a call after the page is gone into nothing, and an unchanged query
    // does not rebuild the rows.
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
    // never names it there.
    if (!m_isCurrent) {
        initPageState(this);
    }
}

}  // namespace veskar
