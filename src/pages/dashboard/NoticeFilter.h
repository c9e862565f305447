#pragma once

#include "panel/Notice.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace veskar {

/// The notice the dashboard pops up once per home page.
struct NoticePopup {
    /// None for a notice without a title: the dialog heads it with the catalogue's text, in the
    /// language shown at the moment.
    std::optional<QString> title;
    QString content;
    bool operator==(const NoticePopup&) const = default;
};

/// Picks the notice to pop up from the panel's notice list.
class NoticeFilter {
public:
    /// The tag that marks a notice for this client.
    static QString clientTag();

    /// The first notice that is shown ("show" true or 1) and tagged for this client; none when
    /// there is none (a malformed list already failed when it was read).
    static std::optional<NoticePopup> pick(const QList<Notice>& notices);
};

}  // namespace veskar
