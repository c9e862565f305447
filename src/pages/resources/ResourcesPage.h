#pragma once

#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

namespace veskar {

class GeoDataListItem;
struct ResourcesContext;

/// The four geo-data files the core reads, one row each: their size and age, their download
/// addresses, and an update of each through the core.
class ResourcesPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ResourcesPage(const ResourcesContext& context, QWidget* parent = nullptr);

    const QList<GeoDataListItem*>& rows() const { return m_rows; }

private:
    QList<GeoDataListItem*> m_rows;
};

}  // namespace veskar
