/*
 * Fills a model with 300 made-up rows, varied by taking the row number modulo several small
 * numbers, and returns a view on it with the second row selected.
 */
#include "GalleryLongList.h"

#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/ThemeHost.h"

namespace veskar {

using namespace Qt::StringLiterals;

QWidget* makeGalleryLongList()
{
    auto* model = new LongListModel;
    auto* view = new LongListView(*model);
    // The view is built on the model, so the model can only be parented afterwards.
    model->setParent(view);
    view->setObjectName(u"galleryLongList"_s);
    view->setTrailingIcon(u"close"_s);
    const QStringList hosts = {u"www.example.com"_s, u"api.example.org"_s,
        u"a-very-long-content-delivery-host-name.example.net"_s, u""_s};
    const QStringList nodes = {u"🇭🇰 Hong Kong 01"_s, u"🇯🇵 Tokyo 03"_s, u"🇺🇸 Los Angeles 12"_s, u"DIRECT"_s};
    QList<LongListRow> rows;
    for (int i = 0; i < 300; ++i) {
        LongListRow row;
        row.key = QString::number(i);
        const QString& host = hosts[i % hosts.size()];
        // An empty host, as in row 3, drops the slash too.
        row.title = u"tcp://"_s + host + (host.isEmpty() ? QString() : u"/"_s) + u"203.0.113."_s +
            QString::number(i % 250) + u":443"_s;
        // Rows 2, 7, 12 and so on get a time. Row 4 gets the subtitle "browser · 5 minutes ago",
        // row 3 only "4 minutes ago".
        if (i % 5 == 2) {
            row.time = u"2026-12-16 10:%1:07.512"_s.arg(i % 60, 2, 10, QLatin1Char('0'));
        } else {
            row.subtitle = (i % 3 ? u"browser · "_s : QString()) + u"%1 minutes ago"_s.arg(i % 59 + 1);
        }
        row.chips = {u"Proxy"_s, nodes[i % nodes.size()]};
        if (i % 7 == 3) {
            row.chips.append(u"Auto select"_s);
        }
        rows.append(row);
    }
    model->replace(rows);
    // Selected after replace(), since index(1) needs a second row.
    view->selectionModel()->select(model->index(1), QItemSelectionModel::ClearAndSelect);
    // About five rows in sight.
    view->setMinimumHeight(5 * ThemeHost::of(view).tokens().sizes.listRowWithSubtitle);
    return view;
}

}  // namespace veskar
