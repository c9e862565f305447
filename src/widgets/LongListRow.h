#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// What one row of a long list shows, filled in by the screen that owns the list. Rows are
/// told apart by `key` alone (a connection's id, a record's sequence number), never by their
/// texts, so a row keeps its selection, its measurements and its place while its texts change.
struct LongListRow {
    QString key;
    /// Wrapped over as many lines as it needs.
    QString title;
    /// One line under the title, cut with an ellipsis; no line when empty.
    QString subtitle;
    /// One line in the accent colour (a time or an age); no line when empty.
    QString time;
    /// Pressable keyword chips under the texts, wrapped over as many lines as they need.
    QStringList chips;

    bool operator==(const LongListRow&) const = default;
};

/// Where a long list stands: the first row in sight, by key, and where in the view it begins.
struct LongListPlace {
    QString key;
    int top = 0;
    bool operator==(const LongListPlace&) const = default;
};

}  // namespace veskar

// Moved in memory as a block when a list of rows makes room, as its texts are.
Q_DECLARE_TYPEINFO(veskar::LongListRow, Q_RELOCATABLE_TYPE);
