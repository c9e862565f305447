/*
 * Checks the long list's model by the signals it sends, and its view by geometry, simulated input
 * and pixels. The model tests fill a LongListModel, attach ModelEvents and compare the recorded
 * signals with an expected sequence. The view tests mostly go through ShownList, which ties a
 * model to a shown view; after a change to rows, size or theme they call settle() before reading
 * geometry that depends on pending layout. Points to press are derived from the delegate's own
 * geometry instead of fixed coordinates. The last test saves pictures and compares no pixels.
 */
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"

#include "GalleryLongList.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// An empty title is replaced by one made from the key, so rows built from the same key compare
// equal. That lets a test repeat a key and expect no change signal.
LongListRow row(const QString& key, const QString& title = {}, const QStringList& chips = {})
{
    return {key, title.isEmpty() ? u"Title of "_s + key : title, {}, {}, chips};
}

QList<LongListRow> rows(const QStringList& keys)
{
    QList<LongListRow> out;
    for (const QString& key : keys) {
        out.append(row(key));
    }
    return out;
}

QStringList keysOf(const LongListModel& model)
{
    QStringList keys;
    for (const LongListRow& r : model.rows()) {
        keys.append(r.key);
    }
    return keys;
}

/// What the views were told, in order: "removed 1-2", "inserted 0-0", "changed 3-3", "reordered".
class ModelEvents {
public:
    // Attach it after the starting rows are in, or their insertion is recorded too. Row numbers
    // are inclusive and count at the moment of the signal, so a removal shifts the numbers of what
    // follows.
    explicit ModelEvents(LongListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex&, int a, int b) { events.append(u"removed %1-%2"_s.arg(a).arg(b)); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
            [this](const QModelIndex&, int a, int b) { events.append(u"inserted %1-%2"_s.arg(a).arg(b)); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
            [this](const QModelIndex& a, const QModelIndex& b) {
                events.append(u"changed %1-%2"_s.arg(a.row()).arg(b.row()));
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context,
            [this] { events.append(u"reordered"_s); });
        // No expected list contains "reset", so a model that fell back on a full reset would fail,
        // even with the right rows at the end.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { events.append(u"reset"_s); });
    }
    QStringList events;

private:
    // Context object of the connections: they end when it is destroyed. Being declared after
    // events, it goes first, so no late signal can append to a dead list.
    QObject m_context;
};

// next is what gets passed to replace(); keys and events are what must come of it, starting from
// rows a, b, c, d. The capacity matters just to the case that sets it to 4.
struct ReplaceCase {
    const char* name;
    QList<LongListRow> next;
    QStringList keys;
    QStringList events;
    int capacity = 100;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongListReplace : public testing::TestWithParam<ReplaceCase> { };

TEST_P(LongListReplace, TellsTheViewsTheLeastChange)
{
    const ReplaceCase& c = GetParam();
    LongListModel model(c.capacity);
    // The tester watches the model's signals and row counts during the changes and aborts the run
    // on a breach of Qt's model rules, which the comparison of events alone would not notice.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.replace(rows({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    ModelEvents seen(model);

    model.replace(c.next);

    EXPECT_EQ(keysOf(model), c.keys);
    EXPECT_EQ(seen.events, c.events);
    for (const LongListRow& r : c.next) {
        // A key may be absent because the capacity pushed it out, hence the test for a negative
        // index. The duplicate case is left out because its second a, titled "later", is meant to
        // lose to the first.
        const int at = model.indexOf(r.key);
        if (at >= 0 && c.name != std::string("duplicateKeysKeepTheFirst")) {
            EXPECT_EQ(model.row(at), r) << qPrintable(r.key);
        }
    }
}

// Removals are told first, then the reordering, then insertions. For a, b, c, d becoming c, a, e:
// d goes at 3 and b at 1, from the bottom up so that the first removal leaves the other number
// valid; a, c is reordered to c, a; e comes in at 2. Changed rows are told as one span: new titles
// for b and d give 1-3, with the unchanged c inside. With capacity 4, six rows keep the last four,
// so a and b go and e and f arrive at 2-3.
INSTANTIATE_TEST_SUITE_P(Cases, LongListReplace,
    testing::Values(
        ReplaceCase{"nothingChanged", rows({u"a"_s, u"b"_s, u"c"_s, u"d"_s}), {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {}},
        ReplaceCase{"appendedAtTheEnd", rows({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}),
            {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}, {u"inserted 4-5"_s}},
        ReplaceCase{"oldestDroppedOneAdded", rows({u"b"_s, u"c"_s, u"d"_s, u"e"_s}), {u"b"_s, u"c"_s, u"d"_s, u"e"_s},
            {u"removed 0-0"_s, u"inserted 3-3"_s}},
        ReplaceCase{"middleReplaced", rows({u"a"_s, u"x"_s, u"d"_s}), {u"a"_s, u"x"_s, u"d"_s},
            {u"removed 1-2"_s, u"inserted 1-1"_s}},
        ReplaceCase{"textsChanged", {row(u"a"_s), row(u"b"_s, u"new"_s), row(u"c"_s), row(u"d"_s, u"new"_s)},
            {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {u"changed 1-3"_s}},
        ReplaceCase{"reversed", rows({u"d"_s, u"c"_s, u"b"_s, u"a"_s}), {u"d"_s, u"c"_s, u"b"_s, u"a"_s},
            {u"reordered"_s}},
        ReplaceCase{"reorderedWithRemovedAndNew", rows({u"c"_s, u"a"_s, u"e"_s}), {u"c"_s, u"a"_s, u"e"_s},
            {u"removed 3-3"_s, u"removed 1-1"_s, u"reordered"_s, u"inserted 2-2"_s}},
        ReplaceCase{"duplicateKeysKeepTheFirst", {row(u"a"_s), row(u"a"_s, u"later"_s), row(u"b"_s)}, {u"a"_s, u"b"_s},
            {u"removed 2-3"_s}},
        ReplaceCase{"emptied", {}, {}, {u"removed 0-3"_s}},
        ReplaceCase{"overCapacityKeepsTheLast", rows({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}),
            {u"c"_s, u"d"_s, u"e"_s, u"f"_s}, {u"removed 0-1"_s, u"inserted 2-3"_s}, 4}),
    [](const testing::TestParamInfo<ReplaceCase>& param) { return std::string(param.param.name); });

TEST(LongListModel, AppendDropsTheOldestWhenFullAndRemoveTakesOneRow)
{
    // With room for three, appending d removes a at 0 and inserts d at 2, leaving b, c, d.
    // Appending b again moves nothing: row 0 gets the new title. Removing c then takes row 1, and
    // the unknown zz gives false and no signal.
    LongListModel model(3);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelEvents seen(model);
    for (const QString& key : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) {
        model.append(row(key));
    }
    model.append(row(u"b"_s, u"again"_s));
    EXPECT_TRUE(model.remove(u"c"_s));
    EXPECT_FALSE(model.remove(u"zz"_s));

    EXPECT_EQ(keysOf(model), (QStringList{u"b"_s, u"d"_s}));
    EXPECT_EQ(model.row(0).title, u"again"_s);
    EXPECT_EQ(seen.events,
        (QStringList{u"inserted 0-0"_s, u"inserted 1-1"_s, u"inserted 2-2"_s, u"removed 0-0"_s, u"inserted 2-2"_s,
            u"changed 0-0"_s, u"removed 1-1"_s}));
}

TEST(LongListModel, ShiftDropsRowsAtTheBottomAndPutsNewOnesOnTop)
{
    struct Case {
        const char* name;
        QStringList fresh;
        int dropped;
        QStringList keys;
        QStringList events;
    };
    // fresh lists the newest row first, and dropped counts rows taken off the bottom. With
    // capacity 5, three new rows on four old ones make seven, so the lowest two go, at 2-3, before
    // the insertion. Six new rows exceed the room by themselves: the four old rows go and the
    // sixth new one, u, is not taken. A count of 9 for four rows simply empties the list.
    const Case cases[] = {
        {"nothing", {}, 0, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {}},
        {"newOnTop", {u"x"_s}, 0, {u"x"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {u"inserted 0-0"_s}},
        {"oldestGoneNewOnTop", {u"x"_s}, 2, {u"x"_s, u"a"_s, u"b"_s}, {u"removed 2-3"_s, u"inserted 0-0"_s}},
        {"allGone", {}, 9, {}, {u"removed 0-3"_s}},
        {"overCapacityTheOldestGo", {u"z"_s, u"y"_s, u"x"_s}, 0, {u"z"_s, u"y"_s, u"x"_s, u"a"_s, u"b"_s},
            {u"removed 2-3"_s, u"inserted 0-2"_s}},
        {"moreNewThanRoomKeepsTheNewest", {u"v"_s, u"w"_s, u"x"_s, u"y"_s, u"z"_s, u"u"_s}, 1,
            {u"v"_s, u"w"_s, u"x"_s, u"y"_s, u"z"_s}, {u"removed 0-3"_s, u"inserted 0-4"_s}},
    };
    for (const Case& c : cases) {
        LongListModel model(5);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.replace(rows({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        ModelEvents seen(model);
        QSignalSpy around(&model, &LongListModel::replaced);
        model.shift(rows(c.fresh), c.dropped);
        EXPECT_EQ(keysOf(model), c.keys) << c.name;
        EXPECT_EQ(seen.events, c.events) << c.name;
        // replaced is expected once for a whole shift, however many signals it took, and not at
        // all when nothing changed.
        EXPECT_EQ(around.size(), c.events.isEmpty() ? 0 : 1) << c.name;
    }

    LongListModel model;
    model.replace(rows({u"a"_s, u"b"_s}));
    ModelEvents seen(model);
    // The key "other" is ignored, and the row stays b. The second, identical call must stay
    // silent, so a single change is expected.
    model.setRow(1, row(u"other"_s, u"New title"_s));
    model.setRow(1, row(u"other"_s, u"New title"_s));
    EXPECT_EQ(model.row(1), row(u"b"_s, u"New title"_s)) << "the key stays";
    EXPECT_EQ(seen.events, QStringList{u"changed 1-1"_s});
}

TEST(LongListModel, TakesABoundedListThroughARowMaker)
{
    // A list bounded to three that is given four numbers keeps 2, 3, 4. The dropping is done by
    // the list; the model then turns each number into a row with the function passed to it.
    FixedList<int> list(3, {1, 2, 3, 4});
    LongListModel model;
    model.replace(list, [](int n) { return row(QString::number(n)); });
    EXPECT_EQ(keysOf(model), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
}

// Handling one event can post another, for instance a resize that leads to a layout and then a
// repaint. Several rounds let such chains run out without a timed wait.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// arg() fills both places marked %1 with the same number. The length makes titles wrap at the
// widths used here, and the start "tcp:" is what the double press test selects its word from.
QString longTitle(int n)
{
    return u"tcp://a-rather-long-host-name-number-%1.example.com/203.0.113.%1:443 and more words to wrap"_s.arg(n);
}

/// A shown list of rows k0, k1, ... with long titles and a chip or two.
struct ShownList {
    explicit ShownList(int count, int width = 400, int height = 300)
    {
        view.resize(width, height);
        view.show();
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow. The view is exposed before the rows arrive, so they are laid
        // out at its real size.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        model.replace(make(count));
        settle();
    }

    // A row depends on its number alone, so make(1, 5) gives the same k5 as make(10). Tests use
    // this to build a new list in which chosen rows survive.
    static QList<LongListRow> make(int count, int from = 0)
    {
        QList<LongListRow> out;
        for (int i = from; i < from + count; ++i) {
            LongListRow r = row(u"k%1"_s.arg(i), longTitle(i), {u"Proxy"_s, u"Node %1"_s.arg(i)});
            r.subtitle = u"process-%1 · just now"_s.arg(i);
            out.append(r);
        }
        return out;
    }

    QModelIndex indexOf(const QString& key) const { return model.index(model.indexOf(key)); }
    QRect rectOf(const QString& key) const { return view.visualRect(indexOf(key)); }
    // Holds for the row's present place. After scrolling, resizing or changing the row it has to
    // be asked for again.
    LongListDelegate::Geometry geometryOf(const QString& key) const
    {
        return view.rowDelegate().geometry(rectOf(key), model.row(model.indexOf(key)));
    }

    LongListModel model;
    // Declared after model, because it is built from it and has to be destroyed before it.
    LongListView view{model};
};

/// The height of a row measured on its own in a list of the given width.
int measuredHeight(const LongListRow& r, int width)
{
    // A list holding just this row gives a height that does not depend on scrolling or on
    // estimates for neighbours, so it can serve as the yardstick for rows in a long list.
    LongListModel model;
    LongListView view(model);
    view.resize(width, 300);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    model.replace({r});
    settle();
    EXPECT_TRUE(view.rowDelegate().measured(r));
    return view.visualRect(model.index(0)).height();
}

TEST(LongListView, MeasuresOnlyTheRowsNearSightOncePerWidthAndTexts)
{
    ShownList list(200);
    const LongListDelegate& delegate = list.view.rowDelegate();
    // The rows in sight and a screenful below them, not the two hundred.
    const int near = delegate.measurements();
    EXPECT_GT(near, 3);
    EXPECT_LT(near, 40);
    // measurements() is a running total, measuredRows() the number of rows whose measurement is
    // held now. Equal values here mean that no row was measured twice.
    EXPECT_EQ(delegate.measuredRows(), near);
    for (const QString& key : {u"k0"_s, u"k1"_s, u"k2"_s}) {
        EXPECT_EQ(list.rectOf(key).height(), measuredHeight(list.model.row(list.model.indexOf(key)), 400))
            << qPrintable(key);
    }
    const int wide = list.rectOf(u"k1"_s).height();

    // New times and subtitles, same titles and chips: nothing is measured again.
    QList<LongListRow> later = ShownList::make(200);
    for (LongListRow& r : later) {
        r.time = u"12:00:01"_s;
    }
    list.model.replace(later);
    settle();
    list.view.viewport()->repaint();
    settle();
    EXPECT_EQ(delegate.measurements(), near);

    // A narrower list: the rows near sight are measured again at the new width, and wrap further.
    list.view.resize(240, 300);
    settle();
    const int narrowNear = delegate.measuredRows();
    // The total grows by exactly the rows now held, so measurements made at 400 pixels are not
    // reused or counted as held at 240.
    EXPECT_EQ(delegate.measurements(), near + narrowNear);
    const int narrow = list.rectOf(u"k1"_s).height();
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(narrow, measuredHeight(later[1], 240));

    // A row whose title changed under the same key is measured again.
    later[1].title = later[1].title.repeated(3);
    list.model.replace(later);
    settle();
    // Just the one changed title adds to the total. The taller k1 pushes its neighbours down, so
    // it brings no further rows near.
    EXPECT_EQ(delegate.measurements(), near + narrowNear + 1);
    EXPECT_GT(list.rectOf(u"k1"_s).height(), narrow);

    // Scrolled to the end, the rows that came near are measured and placed at their height.
    list.view.scrollToBottom();
    settle();
    list.view.viewport()->repaint();
    settle();
    EXPECT_EQ(list.rectOf(u"k199"_s).height(), measuredHeight(later[199], 240));
    // QRect::bottom() is the last pixel inside the rectangle, so one is added to reach the next
    // row's top. The rows must touch, with neither gap nor overlap, although their heights were
    // unknown before the scroll.
    EXPECT_EQ(list.rectOf(u"k198"_s).bottom() + 1, list.rectOf(u"k199"_s).top());
    EXPECT_EQ(list.rectOf(u"k199"_s).bottom() + 1, list.view.viewport()->height());
    EXPECT_LT(delegate.measuredRows(), 80);

    // Rows that leave take their measurements with them.
    list.model.replace(later.mid(190));
    // mid(190) leaves the ten rows k190 to k199, so more than ten held measurements would mean
    // that removed rows were still remembered.
    EXPECT_LE(delegate.measuredRows(), 10);
}

struct PressCase {
    const char* name;
    QString trailingIcon;
    /// Where the press lands in row k1: "trailing", "chip1" or "title".
    QString where;
    QStringList closed;
    QStringList chipped;
    QStringList selected;
};

void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongListPress : public testing::TestWithParam<PressCase> { };

TEST_P(LongListPress, ControlsReportTheRowsKeyWithoutSelectingIt)
{
    const PressCase& c = GetParam();
    ShownList list(5);
    // The icon comes before the geometry is read, because an empty name means no trailing control
    // and leaves g.trailing empty.
    list.view.setTrailingIcon(c.trailingIcon);
    settle();
    QSignalSpy closed(&list.view, &LongListView::trailingClicked);
    QSignalSpy chipped(&list.view, &LongListView::chipClicked);
    const LongListDelegate::Geometry g = list.geometryOf(u"k1"_s);
    // Without a trailing control, the same spot at the end of the title line.
    const QRectF trailingSpot(g.title.right() - 10, g.title.top(), 10, 10);
    // Any other value of where falls through to the title. Chips count from 0, so value(1) in row
    // k1 is "Node 1", after "Proxy".
    const QPointF at = c.where == u"trailing"_s ? (g.trailing.isEmpty() ? trailingSpot.center() : g.trailing.center())
        : c.where == u"chip1"_s                 ? g.chips.value(1).center()
                                                : g.title.center();

    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, at.toPoint());

    QStringList closedKeys;
    for (const QList<QVariant>& args : closed) {
        closedKeys.append(args.at(0).toString());
    }
    QStringList chips;
    // The signal carries the row's key and the chip's text, joined here as "k1:Node 1" so that
    // both are compared at once.
    for (const QList<QVariant>& args : chipped) {
        chips.append(args.at(0).toString() + u":"_s + args.at(1).toString());
    }
    EXPECT_EQ(closedKeys, c.closed);
    EXPECT_EQ(chips, c.chipped);
    EXPECT_EQ(list.view.selectedKeys(), c.selected);
}

// Presses on a control must leave the selection empty. The last case presses the end of the title
// line with no control there, and the press then selects the row like one on the title.
INSTANTIATE_TEST_SUITE_P(Cases, LongListPress,
    testing::Values(PressCase{"closeButton", u"close"_s, u"trailing"_s, {u"k1"_s}, {}, {}},
        PressCase{"chip", u"close"_s, u"chip1"_s, {}, {u"k1:Node 1"_s}, {}},
        PressCase{"title", u"close"_s, u"title"_s, {}, {}, {u"k1"_s}},
        PressCase{"noTrailingControl", QString(), u"trailing"_s, {}, {}, {u"k1"_s}}),
    [](const testing::TestParamInfo<PressCase>& param) { return std::string(param.param.name); });

TEST(LongListView, APressReleasedOffTheControlDoesNothing)
{
    ShownList list(5);
    list.view.setTrailingIcon(u"close"_s);
    settle();
    QSignalSpy closed(&list.view, &LongListView::trailingClicked);
    // The release lands on the same kind of control in another row. A click needs press and
    // release on one control, so neither k1 nor k2 may be reported or selected.
    QTest::mousePress(list.view.viewport(), Qt::LeftButton, {}, list.geometryOf(u"k1"_s).trailing.center().toPoint());
    QTest::mouseRelease(list.view.viewport(), Qt::LeftButton, {}, list.geometryOf(u"k2"_s).trailing.center().toPoint());
    EXPECT_EQ(closed.size(), 0);
    EXPECT_TRUE(list.view.selectedKeys().isEmpty());
}

TEST(LongListView, KeepsTheSelectionByKeyAcrossAReplacement)
{
    ShownList list(10);
    list.view.selectionModel()->select(list.indexOf(u"k5"_s), QItemSelectionModel::ClearAndSelect);

    // Rows before it gone, new rows in front, the rest in another order.
    QList<LongListRow> next = ShownList::make(3, 100);
    next += ShownList::make(1, 7);
    next += ShownList::make(1, 5);
    next += ShownList::make(1, 2);
    list.model.replace(next);
    // k5 has moved from row 5 to row 4, behind three new rows and k7. A selection kept by row
    // number would now give k2, which sits in row 5.
    EXPECT_EQ(list.view.selectedKeys(), QStringList{u"k5"_s});

    list.model.replace(ShownList::make(4, 200));
    EXPECT_TRUE(list.view.selectedKeys().isEmpty());
}

TEST(LongListView, KeepsTheFirstSurvivingRowInSightWhereItWas)
{
    ShownList list(100);
    list.view.scrollTo(list.indexOf(u"k40"_s), QAbstractItemView::PositionAtTop);
    // The extra 15 pixels leave k40 cut off at the top, which makes k41 the first row in sight
    // that survives once k40 is removed.
    list.view.verticalScrollBar()->setValue(list.view.verticalScrollBar()->value() + 15);
    settle();
    const int top = list.rectOf(u"k41"_s).top();

    // The oldest ten and the row at the top go; fifteen new rows come in front.
    QList<LongListRow> next = ShownList::make(15, 500);
    next += ShownList::make(30, 10);
    // k41 moves from row 41 to row 45, after 15 new rows and the 30 rows k10 to k39. Its pixel
    // position must stay the same all the same, so the scroll value has to change with the heights
    // above it.
    next += ShownList::make(59, 41);
    list.model.replace(next);
    settle();

    EXPECT_EQ(list.rectOf(u"k41"_s).top(), top);
}

TEST(LongListView, FollowsAThemeChange)
{
    ShownList list(5);
    list.view.selectionModel()->select(list.indexOf(u"k1"_s), QItemSelectionModel::ClearAndSelect);
    settle();
    const QRect selected = list.rectOf(u"k1"_s);
    // Two pixels in from the left edge lies before the texts begin, so the pixel shows the
    // selected row's background.
    const QPoint spot(selected.left() + 2, selected.center().y());
    const auto shown = [&] {
        return picture(list.view).pixelColor(list.view.viewport()->mapTo(&list.view, spot));
    };
    EXPECT_EQ(shown(), theme().colorScheme().secondaryContainer);

    {
        ScopedTheme dark(purpleLight().withBrightness(Brightness::dark));
        settle();
        EXPECT_EQ(shown(), theme().colorScheme().secondaryContainer);
        // Makes sure the two schemes differ in this colour; otherwise the check before it would
        // pass even if the view had not repainted.
        EXPECT_NE(theme().colorScheme().secondaryContainer, purpleLight().colorScheme().secondaryContainer);
    }

    // Larger titles: the rows are measured again and grow.
    const int before = list.rectOf(u"k1"_s).height();
    TextTheme larger = purpleLight().textTheme();
    larger.bodyLarge.fontSize *= 2;
    ScopedTheme big(purpleLight().withTextTheme(larger));
    settle();
    EXPECT_GT(list.rectOf(u"k1"_s).height(), before);
}

// A press, a drag and a release on the viewport, as a user's mouse gives them.
void drag(QWidget* viewport, const QPointF& from, const QPointF& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, from.toPoint());
    // As in a real drag, no button changes during the move, but the left one is reported as held.
    // Without the held button the move would read as mere hovering.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to.toPoint());
}

// The context menu's action of that name, the menu opened where the point is.
QAction* menuAction(LongListView& view, const QPoint& at, const QString& name)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    auto* menu = view.findChild<QMenu*>(u"longListMenu"_s);
    QAction* action = menu ? menu->findChild<QAction*>(name) : nullptr;
    if (menu) {
        menu->hide();
        // deleteLater() leaves the menu alive for a while, so its name is cleared; otherwise the
        // next search could find this old menu. The returned action belongs to the menu and must
        // be used before the deletion runs.
        menu->setObjectName(QString());
        menu->deleteLater();
    }
    return action;
}

TEST(LongListView, TextsAreSelectedByDraggingAndCopied)
{
    ShownList list(5);
    LongListRow timed = list.model.row(1);
    timed.time = u"2026-12-16 09:30:00.125"_s;
    list.model.setRow(1, timed);
    settle();
    QGuiApplication::clipboard()->clear();
    const LongListDelegate::Geometry g = list.geometryOf(u"k1"_s);
    const QFontMetricsF title(list.view.font());
    // Five pixels below the title's top lies within its first line, whichever number of lines the
    // title wraps to.
    const double line = g.title.top() + 5;

    // From the title's first character to past its end of line, on its first line.
    drag(list.view.viewport(), QPointF(g.title.left() + 1, line), QPointF(g.title.right() + 30, line));
    const QString selected = list.view.selectedText();
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_TRUE(list.model.row(1).title.startsWith(selected)) << qPrintable(selected);
    EXPECT_LT(selected.size(), list.model.row(1).title.size()) << "the first line only";
    QTest::keySequence(&list.view, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);

    // A double press selects the word under it; the menu copies it.
    QTest::mouseDClick(list.view.viewport(), Qt::LeftButton, {},
        QPoint(static_cast<int>(g.title.left()) + 3, static_cast<int>(line)));
    // The word ends at the colon, so the text is "tcp" and not the whole address. The menu opened
    // next, at the title's centre, must leave this selection alone.
    EXPECT_EQ(list.view.selectedText(), u"tcp"_s);
    QAction* copy = menuAction(list.view, g.title.center().toPoint(), u"copyAction"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"tcp"_s);

    // The time line: Select all in the menu takes the whole time.
    QAction* all = menuAction(list.view, list.geometryOf(u"k1"_s).time.center().toPoint(), u"selectAllAction"_s);
    ASSERT_NE(all, nullptr);
    all->trigger();
    EXPECT_EQ(list.view.selectedText(), u"2026-12-16 09:30:00.125"_s);

    // A press elsewhere lets the selection go; nothing selected, nothing copied.
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {},
        list.geometryOf(u"k2"_s).chips.value(0).center().toPoint());
    // The corner two pixels inside k3 lies clear of its texts and chips, so this press has nothing
    // to select.
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {},
        QPoint(list.rectOf(u"k3"_s).right() - 2, list.rectOf(u"k3"_s).bottom() - 2));
    EXPECT_TRUE(list.view.selectedText().isEmpty());
    EXPECT_FALSE(menuAction(list.view, g.title.center().toPoint(), u"copyAction"_s)->isEnabled());
    EXPECT_FALSE(list.view.copySelection());
}

TEST(LongListView, RightToLeftRowsAreMirroredAndTimesReadFromTheirDate)
{
    struct Case {
        Qt::LayoutDirection direction;
        bool titleOnRight;
    };
    for (const Case c : {Case{Qt::LeftToRight, false}, Case{Qt::RightToLeft, true}}) {
        ShownList list(3);
        list.view.setTrailingIcon(u"close"_s);
        list.view.setLayoutDirection(c.direction);
        LongListRow timed = list.model.row(0);
        timed.time = u"2026-12-16 09:30:00.125"_s;
        list.model.setRow(0, timed);
        settle();
        const QRect rect = list.rectOf(u"k0"_s);
        const LongListDelegate::Geometry g = list.geometryOf(u"k0"_s);
        // The texts and the first chip start on the side the direction starts from; the control
        // ends on the other.
        const auto gapAtStart = [&](const QRectF& box) {
            // One is added on the right because QRect::right() is the last pixel inside, while
            // QRectF::right() is the edge itself. Without it the gaps would be one pixel too small
            // in right-to-left rows.
            return c.titleOnRight ? rect.right() + 1 - box.right() : box.left() - rect.left();
        };
        EXPECT_GT(gapAtStart(g.title), 0);
        EXPECT_EQ(gapAtStart(g.title), gapAtStart(g.subtitle));
        EXPECT_EQ(gapAtStart(g.title), gapAtStart(g.chips.value(0)));
        EXPECT_EQ(g.trailing.center().x() < rect.center().x(), c.titleOnRight);
        EXPECT_EQ(g.chips.value(0).center().x() > g.chips.value(1).center().x(), c.titleOnRight);
        // The time's last digit is at its end of the line in both directions: it reads from its
        // date to its fraction of a second.
        const LongListDelegate& delegate = list.view.rowDelegate();
        const QPoint end(static_cast<int>(c.titleOnRight ? g.time.right() - 1 : g.time.left() + 1),
            static_cast<int>(g.time.center().y()));
        const LongListDelegate::TextPlace place = delegate.textAt(rect, list.model.row(0), end);
        EXPECT_EQ(place.part, LongListDelegate::TextPart::time);
        // The point lies one pixel inside the time's box on the side where the row starts. On the
        // left that is before the first digit, position 0; on the right it is after the last,
        // position 23 for this text.
        EXPECT_EQ(place.position, c.titleOnRight ? timed.time.size() : 0);
    }
}

class LongListLook : public testing::TestWithParam<Brightness> { };

// Pictures to look at: the gallery's list with a row selected and the pointer on a close
// control, written beside the test program.
TEST_P(LongListLook, SavesAPicture)
{
    ScopedTheme theme(purpleLight().withBrightness(GetParam()));
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&frame);
    // The layout hands the view to frame, which deletes it. frame is declared after the theme, so
    // it is destroyed while that theme still holds.
    auto* view = static_cast<LongListView*>(makeGalleryLongList());
    column->addWidget(view);
    frame.resize(420, 560);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    settle();
    // Row 3 needs a gallery list of at least four rows. The pointer is moved before the picture is
    // taken, so that the hovered state is drawn.
    const QModelIndex hovered = view->model()->index(3, 0);
    const LongListDelegate::Geometry g =
        view->rowDelegate().geometry(view->visualRect(hovered), view->listModel().row(hovered.row()));
    QTest::mouseMove(view->viewport(), g.trailing.center().toPoint());
    settle();
    const QString name = GetParam() == Brightness::dark ? u"long-list-dark.png"_s : u"long-list-light.png"_s;
    // The file goes to the current working directory. The test fails if it cannot be written; how
    // it looks is left to a person.
    EXPECT_TRUE(frame.grab().save(QDir::current().filePath(name)));
}

INSTANTIATE_TEST_SUITE_P(Brightness, LongListLook, testing::Values(Brightness::light, Brightness::dark));

}  // namespace
}  // namespace veskar
