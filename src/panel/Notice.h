#pragma once

#include "panel/PanelJson.h"

#include <QList>
#include <QStringList>

namespace veskar {

/// One of the panel's notices (announcements). The panel sends `show` as a boolean or an
/// integer and the texts as texts; any other kind there fails the reading of that notice.
struct Notice {
    /// Marked for display: `show` is true or the integer 1.
    bool shown = false;
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> imgUrl;
    /// Seconds since 1970.
    std::optional<qint64> createdAt;
    /// The texts of `tags`; other elements are no tags.
    QStringList tags;

    static Notice fromJson(const Json& object);
    /// The notices of the panel's list, in its order. An element that cannot be read as a notice
    /// is left out (and logged), so the others still show; fails only when the list is none.
    static QList<Notice> listFromJson(const Json& list);
    bool isTagged(const QString& tag) const { return tags.contains(tag); }

    bool operator==(const Notice&) const = default;
};

}  // namespace veskar
