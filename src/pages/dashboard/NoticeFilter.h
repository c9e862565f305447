#pragma once

#include "panel/PanelJson.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace veskar {

/// The notice the dashboard pops up once per home page.
struct NoticePopup {
    QString title;
    QString content;
    bool operator==(const NoticePopup&) const = default;
};

/// Picks the notice to pop up from the panel's notice list.
class NoticeFilter {
public:
    /// The tag that marks a notice for this client.
    static QString clientTag();

    /// The first notice that is shown ("show" true or 1) and tagged for this client; none when
    /// there is none. A notice whose "show" is neither a boolean nor an integer, whose "tags"
    /// is not a list, or (for the one picked) whose "title" or "content" is not a text fails
    /// the whole pick (std::runtime_error), as does a list that is no list of objects.
    /// `fallbackTitle` stands in for a missing title.
    static std::optional<NoticePopup> pick(const Json& notices, const QString& fallbackTitle);
};

}  // namespace veskar
