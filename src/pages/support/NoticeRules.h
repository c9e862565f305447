#pragma once

#include "panel/Notice.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace veskar {

/// The decisions of the notice centre and the notice dialog.
namespace NoticeRules {

/// The notices marked for display, in the panel's order.
QList<Notice> listed(const QList<Notice>& notices);

/// Whether a notice's content is HTML: a "<" directly followed by a letter (either case) with
/// a ">" somewhere after it. Anything else, the empty text included, is Markdown.
bool isHtml(const QString& content);

/// One card of the notice centre.
struct Card {
    /// None for a notice without a title: the card heads it with the catalogue's text, in the
    /// language shown at the moment.
    std::optional<QString> title;
    QString content;
    /// None for a missing or empty address.
    std::optional<QString> picture;
    /// The local date, as "2024-03-07"; none without a time.
    std::optional<QString> date;
    /// A time at or before the epoch's start (a panel's 0 for "never set"): the card says the
    /// date is unknown, in the language shown, instead of a date of 1970.
    bool dateUnknown = false;
    bool operator==(const Card&) const = default;
};
Card card(const Notice& notice);

/// The notice dialog's size in a window: 80 % of its width but at most 800, 80 % of its height.
QSize dialogSize(const QSize& window);

}  // namespace NoticeRules

}  // namespace veskar
