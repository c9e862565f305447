#pragma once

#include "state/Selector.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace veskar {

class LongListBody;

/// A page that is one long list narrowed by a search text and keywords (connections, requests,
/// logs): the chips of its rows add keywords to the scaffold around it, and the scaffold's
/// search text and keywords come back to the page, which shows its rows again. It puts its
/// actions and search into that scaffold each time it becomes the current page of the
/// navigation, or, shown on its own (a sheet or a pushed page), each time it is shown.
class LiveListPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    CommonScaffold::SearchHandler onSearch() override;
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override;

    LongListBody& body() const { return *m_body; }
    const QStringList& keywords() const { return m_keywords; }
    const QString& query() const { return m_query; }

protected:
    /// `isCurrent` tells whether the page is the navigation's current page; none for a page
    /// shown on its own.
    LiveListPage(int capacity, std::shared_ptr<Selector<bool>> isCurrent, QWidget* parent);
    ~LiveListPage() override;

    /// Shows the rows again (the search text or the keywords changed).
    virtual void refresh() = 0;
    void showEvent(QShowEvent* event) override;

private:
    LongListBody* m_body;
    std::shared_ptr<Selector<bool>> m_isCurrent;
    QStringList m_keywords;
    QString m_query;
};

}  // namespace veskar
