/*
 * Builds the geo-data page as a scrolling list with one row for each item of
 * ResourcesRules::items, in that order; the rows follow the settings themselves.
 */
#include "pages/resources/ResourcesPage.h"

#include "pages/resources/GeoDataListItem.h"
#include "pages/resources/ResourcesRules.h"
#include "widgets/ListSection.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

ResourcesPage::ResourcesPage(const ResourcesContext& context, QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("resourcesPage"));
    QList<QWidget*> rows;
    for (const ResourcesRules::GeoItem& item : ResourcesRules::items()) {
        auto* row = new GeoDataListItem(context, item);
        // Kept a second time with its own type, since the list view takes plain widgets.
        m_rows.append(row);
        rows.append(row);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* list = generateListView(rows);
    list->setObjectName(QStringLiteral("resourcesList"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(list);
}

}  // namespace veskar
