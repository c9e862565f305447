#pragma once

#include "control/Selector.h"
#include "widgets/LongListRow.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace veskar {

class LongListBody;

/// A page that is one long list narrowed by a search text and keywords (connections, requests,
/// logs): the chips of its rows add keywords to the scaffold around it, and the scaffold's
/// search text and keywords come back to the page, which shows its rows again. It puts its
/// actions and search into the nearest scaffold around it whenever it is that scaffold's page:
/// as the body of a scaffold of its own (the side sheet or pushed page the tools page opens it
/// in) each time it is shown, and as one of the home navigation's pages each time it becomes
/// the navigation's current page. Where it stands is read when it is shown, so the same page
/// serves both places.
class LiveListPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    CommonScaffold::SearchHandler onSearch() override;
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override;

    LongListBody& body() const { return *m_body; }
    const QStringList& keywords() const { return m_keywords; }
    const QString& query() const { return m_query; }

protected:
    /// Where a list remembered between views of it stood when the last one closed.
    using RememberedPlace = std::shared_ptr<std::optional<LongListPlace>>;

    /// `isCurrent` tells whether the page is the home navigation's current page; `remembered`,
    /// when given, is where the list opens and where it is left when the page is hidden.
    LiveListPage(int capacity, std::shared_ptr<Selector<bool>> isCurrent, RememberedPlace remembered, QWidget* parent);
    ~LiveListPage() override;

    /// Shows the rows again (the search text or the keywords changed).
    virtual void refresh() = 0;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rememberPlace();
    /// Whether the page is the body of the nearest scaffold around it (shown on its own).
    bool standsAlone() const;

    LongListBody* m_body;
    std::shared_ptr<Selector<bool>> m_isCurrent;
    RememberedPlace m_remembered;
    /// Whether the list has gone to the remembered place (at the first showing).
    bool m_placed = false;
    QStringList m_keywords;
    QString m_query;
};

}  // namespace veskar
