/*
 * Turns the panel's notices into what the cards and the dialog show: it filters them, tells HTML
 * from Markdown, fills a card's fields and computes the dialog's size, all without keeping state.
 */
#include "pages/support/NoticeRules.h"

#include "model/DisplayFormat.h"

#include <QRegularExpression>

#include <algorithm>

namespace veskar {

namespace {

constexpr int kDialogMaxWidth = 800;
constexpr double kDialogShare = 0.8;

}  // namespace

QList<Notice> NoticeRules::listed(const QList<Notice>& notices)
{
    QList<Notice> out;
    for (const Notice& notice : notices) {
        if (notice.shown) {
            out.append(notice);
        }
    }
    return out;
}

bool NoticeRules::isHtml(const QString& content)
{
    // The class [\s\S] also matches line breaks, so a tag may span lines. "a < b > c" is no match
    // because a space follows the "<"; "<B>" is one.
    static const QRegularExpression tag(QStringLiteral("<[a-z][\\s\\S]*>"), QRegularExpression::CaseInsensitiveOption);
    return tag.match(content).hasMatch();
}

NoticeRules::Card NoticeRules::card(const Notice& notice)
{
    Card out;
    out.title = notice.title;
    out.content = notice.content.value_or(QString());
    if (notice.imgUrl && !notice.imgUrl->isEmpty()) {
        out.picture = *notice.imgUrl;
    }
    // A missing time sets neither field, 0 sets only dateUnknown, and a positive time sets only
    // the date.
    if (notice.createdAt && *notice.createdAt <= 0) {
        out.dateUnknown = true;
    } else if (notice.createdAt) {
        out.date = DisplayFormat::formatEpochSeconds(*notice.createdAt, DateTimePattern::date);
    }
    return out;
}

QSize NoticeRules::dialogSize(const QSize& window)
{
    // Fractions are cut off: a 999 wide window gives 799, a 1920 by 1080 one gives 800 by 864.
    const int width = std::min(kDialogMaxWidth, static_cast<int>(window.width() * kDialogShare));
    return {width, static_cast<int>(window.height() * kDialogShare)};
}

}  // namespace veskar
