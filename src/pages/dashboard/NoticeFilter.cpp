#include "pages/dashboard/NoticeFilter.h"

#include <algorithm>

namespace veskar {

namespace {

[[noreturn]] void noticeFilterFail(const char* what)
{
    throw std::runtime_error(what);
}

bool noticeFilterShown(const Json& notice)
{
    const auto it = notice.find("show");
    if (it == notice.end() || it->is_null()) {
        return false;
    }
    if (it->is_boolean()) {
        return it->get<bool>();
    }
    if (it->is_number_integer()) {
        return it->get<qint64>() == 1;
    }
    noticeFilterFail("notice \"show\" is neither a boolean nor an integer");
}

bool noticeFilterTagged(const Json& notice)
{
    const auto it = notice.find("tags");
    if (it == notice.end() || it->is_null()) {
        return false;
    }
    if (!it->is_array()) {
        noticeFilterFail("notice \"tags\" is not a list");
    }
    const std::string tag = NoticeFilter::clientTag().toStdString();
    return std::any_of(it->begin(), it->end(),
        [&tag](const Json& t) { return t.is_string() && t.get<std::string>() == tag; });
}

std::optional<QString> noticeFilterText(const Json& notice, const char* key)
{
    const auto it = notice.find(key);
    if (it == notice.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        noticeFilterFail("notice text is not a text");
    }
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

QString NoticeFilter::clientTag()
{
    return QStringLiteral("OpenClash");
}

std::optional<NoticePopup> NoticeFilter::pick(const Json& notices, const QString& fallbackTitle)
{
    if (notices.is_null()) {
        return std::nullopt;
    }
    if (!notices.is_array()) {
        noticeFilterFail("the notice list is not a list");
    }
    std::optional<NoticePopup> first;
    for (const Json& notice : notices) {
        if (!notice.is_object()) {
            noticeFilterFail("a notice is not an object");
        }
        // Every notice is judged, so a malformed one fails the check whatever comes before it.
        const bool keep = noticeFilterShown(notice) && noticeFilterTagged(notice);
        if (keep && !first) {
            first = NoticePopup{noticeFilterText(notice, "title").value_or(fallbackTitle),
                noticeFilterText(notice, "content").value_or(QString())};
        }
    }
    return first;
}

}  // namespace veskar
