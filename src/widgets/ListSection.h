#pragma once

#include <QList>
#include <QString>

#include <optional>

class QScrollArea;
class QWidget;

namespace veskar {

/// The rows as a section: a header when there are rows and a title, then the rows with
/// dividers between them. No rows: nothing, not even the header.
QList<QWidget*> generateSection(const QList<QWidget*>& items, const std::optional<QString>& title = std::nullopt);
/// A vertically scrolling list of the widgets with space below the last one.
QScrollArea* generateListView(const QList<QWidget*>& items);

}  // namespace veskar
