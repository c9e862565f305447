/*
 * Goes through the notices in list order and returns the first that is both shown and tagged, with
 * missing content turned into an empty text.
 */
#include "pages/dashboard/NoticeFilter.h"

namespace veskar {

QString NoticeFilter::clientTag()
{
    return QStringLiteral("OpenClash");
}

std::optional<NoticePopup> NoticeFilter::pick(const QList<Notice>& notices)
{
    const QString tag = clientTag();
    for (const Notice& notice : notices) {
        if (notice.shown && notice.isTagged(tag)) {
            return NoticePopup{notice.title, notice.content.value_or(QString())};
        }
    }
    return std::nullopt;
}

}  // namespace veskar
