/*
 * Measures, places, paints and hit-tests the rows of a long list. A row has an estimated height
 * until its title is shaped; the shaped layout is then kept under the row's key and shared by the
 * size, the geometry, the painting and the search for a place in the text. Geometry is the one
 * source of the boxes, so what is painted and what is hit agree. The caches depend on the width
 * and the theme: setWidth must come before rows can be measured or painted, and forgetMeasurements
 * drops what the theme gave.
 */
#include "widgets/LongListDelegate.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"
#include "widgets/LongListModel.h"
#include "widgets/ThemeHost.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace veskar {

namespace {

/// More different chip texts than a profile has node names are not worth remembering.
constexpr qsizetype kChipWidthsKept = 4096;

/// A one-line text as last cut to its box and shaped for painting and for finding a place in it.
struct CutLine {
    QString text;
    // What is shaped and drawn: the whole text, or its start with an ellipsis when it is too wide.
    QString cut;
    std::unique_ptr<QTextLayout> shaped;
};

/// The text cut to its box (shaped again only when it changed). The text sits on the side the
/// list's direction starts from and reads in the direction `direction` gives (its own first
/// strong letter's when automatic).
const QTextLayout& shapeLine(CutLine& kept, const QString& text, const QFont& font, double width,
    Qt::LayoutDirection side, Qt::LayoutDirection direction)
{
    // Only the text is compared. A new width or font must therefore drop the row's layout, as
    // setWidth and forgetMeasurements do, or the old cut would stay.
    if (kept.shaped && kept.text == text) {
        return *kept.shaped;
    }
    kept.text = text;
    kept.cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    kept.shaped = std::make_unique<QTextLayout>(kept.cut, font);
    QTextOption option(Qt::AlignAbsolute | (side == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    kept.shaped->setTextOption(option);
    kept.shaped->setCacheEnabled(true);
    kept.shaped->beginLayout();
    QTextLine line = kept.shaped->createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    kept.shaped->endLayout();
    return *kept.shaped;
}

/// Where a one-line text's shaped line starts in its box: level with the box's middle.
QPointF lineOrigin(const QTextLayout& shaped, const QRectF& box)
{
    const double height = shaped.lineCount() > 0 ? shaped.lineAt(0).height() : 0;
    return {box.left(), box.top() + (box.height() - height) / 2};
}

/// The place in the shaped text nearest to a point given from the text's origin: on the line at
/// the point's height, or the first or last line above or below them.
int cursorIn(const QTextLayout& shaped, const QPointF& at)
{
    const int lines = shaped.lineCount();
    if (lines == 0) {
        return 0;
    }
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = shaped.lineAt(i);
        // The lines are tried from the top, so a point above them falls to the first, and the last
        // line takes what lies below.
        if (at.y() < line.y() + line.height() || i == lines - 1) {
            return line.xToCursor(at.x());
        }
    }
    return 0;
}

}  // namespace

/// What the rows take from the theme, worked out once per theme.
struct LongListDelegate::Style {
    QFont title;
    QFont subtitle;
    QFont time;
    QFont chip;
    QFontMetricsF chipMetrics{QFont()};
    double titleLine = 0;
    /// The mean advance of a title character, for the estimated heights of rows not measured.
    double titleChar = 0;
    double subtitleLine = 0;
    double timeLine = 0;
    double padX = 0;
    double padY = 0;
    double lineGap = 0;
    double blockGap = 0;
    double chipGap = 0;
    double chipPadX = 0;
    double chipHeight = 0;
    // The side of the square that holds the trailing control, larger or smaller than the icon
    // centred in it.
    double trailingBox = 0;
    int icon = 0;
};

/// One row's measurements at the current width, with the texts they were made from.
struct LongListDelegate::Layout {
    // The title and the chips are kept to tell whether the row under this key still has the texts
    // that were measured.
    QString title;
    QStringList chips;
    std::unique_ptr<QTextLayout> titleText;
    double titleHeight = 0;
    /// The chips' boxes from the top left of the chips' block, and their texts cut to fit.
    QList<QRectF> chipBoxes;
    QStringList chipTexts;
    double chipsHeight = 0;
    // The one-line texts as last cut for painting.
    CutLine subtitle;
    CutLine time;
    /// Whether the view has been given the measured height since the row was measured.
    bool laidOut = false;
};

LongListDelegate::LongListDelegate(const LongListModel& model, QWidget& view)
    : QAbstractItemDelegate(&view), m_model(model), m_view(view)
{
    // Measurements go with their rows, so they never outnumber the rows held.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        // Runs before the removal, while the model can still give the keys of the rows that go.
        for (int i = first; i <= last; ++i) {
            m_layouts.remove(m_model.row(i).key);
        }
    });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_layouts.clear(); });
}

LongListDelegate::~LongListDelegate() = default;

void LongListDelegate::setTrailingIcon(const QString& icon)
{
    if (icon != m_trailingIcon) {
        // The title's width depends on whether a control sits beside it.
        m_trailingIcon = icon;
        m_layouts.clear();
    }
}

// Tells whether the width changed. The style and the chip widths stay, since neither depends on
// the row's width.
bool LongListDelegate::setWidth(int width)
{
    if (width == m_width) {
        return false;
    }
    m_width = width;
    m_layouts.clear();
    return true;
}

// Drops all that was derived from fonts and theme; the style is built again at its next use.
// References given out by style() or layoutOf() end here.
void LongListDelegate::forgetMeasurements()
{
    m_style.reset();
    m_layouts.clear();
    m_chipWidths.clear();
}

double LongListDelegate::chipWidth(const QString& chip) const
{
    // Chips are full of flags drawn by the colour emoji font, whose glyphs are compressed
    // pictures decoded again at every measurement.
    const auto found = m_chipWidths.constFind(chip);
    if (found != m_chipWidths.cend()) {
        return *found;
    }
    // The whole store is emptied when full, which costs one new measurement for each chip still in
    // use and needs no record of age.
    if (m_chipWidths.size() >= kChipWidthsKept) {
        m_chipWidths.clear();
    }
    return *m_chipWidths.insert(chip, style().chipMetrics.horizontalAdvance(chip));
}

// Built at first use and kept until forgetMeasurements, so a change of theme has no effect on the
// rows before that call.
const LongListDelegate::Style& LongListDelegate::style() const
{
    if (m_style) {
        return *m_style;
    }
    const Theme& theme = ThemeHost::of(&m_view);
    const TextTheme& text = theme.textTheme();
    const ThemeTokens& tokens = theme.tokens();
    auto s = std::make_unique<Style>();
    s->title = theme.font(text.bodyLarge);
    s->subtitle = theme.font(text.bodyMedium);
    s->time = theme.font(text.bodySmall);
    s->chip = theme.font(text.labelMedium);
    s->chipMetrics = QFontMetricsF(s->chip);
    s->titleLine = QFontMetricsF(s->title).height();
    s->titleChar = QFontMetricsF(s->title).averageCharWidth();
    s->subtitleLine = QFontMetricsF(s->subtitle).height();
    s->timeLine = QFontMetricsF(s->time).height();
    s->padX = tokens.spacing.l;
    s->padY = tokens.spacing.m;
    s->lineGap = tokens.spacing.xs;
    s->blockGap = tokens.spacing.s;
    s->chipGap = tokens.spacing.s;
    s->chipPadX = tokens.spacing.s;
    // With metrics 15.2 high and a spacing of 4 the chip is 16 + 8 = 24 high.
    s->chipHeight = std::ceil(s->chipMetrics.height()) + 2 * tokens.spacing.xs;
    s->trailingBox = tokens.sizes.chipHeight;
    s->icon = tokens.sizes.icon;
    m_style = std::move(s);
    return *m_style;
}

double LongListDelegate::contentWidth() const
{
    // Never less than 1, so that wrapping and cutting have a positive width even when the padding
    // takes up the whole row.
    return std::max(1.0, m_width - 2 * style().padX);
}

double LongListDelegate::titleWidth() const
{
    const Style& s = style();
    // The control's box and a gap are taken from the title alone. With a content width of 368, a
    // box of 32 and a gap of 8, the title gets 328, while the subtitle, time and chips keep 368.
    return std::max(1.0, contentWidth() - (m_trailingIcon.isEmpty() ? 0 : s.trailingBox + s.blockGap));
}

// Places the chips in rows from the left, hands each box to `place` in list order and returns the
// height of the block. The estimate and the measurement both use it, so they agree on the chips.
// With a content width of 100, gaps of 8 and chips 40, 50 and 30 wide and 24 high, the second
// starts at 48 and ends at 98; the third would start at 106, so it goes to x 0, y 32, and the
// height is 56.
template<class Place> double LongListDelegate::placeChips(const QStringList& chips, Place place) const
{
    const Style& s = style();
    const double content = contentWidth();
    double x = 0;
    double y = 0;
    for (const QString& chip : chips) {
        const double full = chipWidth(chip) + 2 * s.chipPadX;
        const double w = std::min(std::ceil(full), content);
        // The first chip of a row never wraps: its width is capped at the content width, so a new
        // row would give it no more room.
        if (x > 0 && x + w > content) {
            x = 0;
            y += s.chipHeight + s.chipGap;
        }
        // The uncapped width goes along so that the receiver can tell whether the text must be
        // cut.
        place(QRectF(x, y, w, s.chipHeight), full);
        x += w + s.chipGap;
    }
    return chips.isEmpty() ? 0 : y + s.chipHeight;
}

std::shared_ptr<LongListDelegate::Layout> LongListDelegate::measureRow(const LongListRow& row) const
{
    ++m_measurements;
    const Style& s = style();
    auto layout = std::make_shared<Layout>();
    layout->title = row.title;
    layout->chips = row.chips;

    QString title = row.title;
    // One character replaces one, so positions in the shaped title are also positions in
    // row.title, which the text selection relies on.
    title.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout->titleText = std::make_unique<QTextLayout>(title, s.title);
    // On the side the list's direction starts from, each title read by its own first strong
    // letter: a Latin address in a right-to-left list is not mirrored.
    QTextOption option(
        Qt::AlignAbsolute | (m_view.layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(IsolatedText::directionOf(title));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->titleText->setTextOption(option);
    // The shaped lines are kept and drawn as they are at every paint.
    layout->titleText->setCacheEnabled(true);
    const double width = titleWidth();
    double height = 0;
    layout->titleText->beginLayout();
    for (QTextLine line = layout->titleText->createLine(); line.isValid(); line = layout->titleText->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->titleText->endLayout();
    // Keeps room for one line even if the shaped lines come to less.
    layout->titleHeight = std::max(height, s.titleLine);

    // Follows placeChips, which calls back once for each chip in list order.
    qsizetype next = 0;
    layout->chipsHeight = placeChips(row.chips, [&](const QRectF& box, double full) {
        const QString& chip = row.chips[next++];
        layout->chipBoxes.append(box);
        layout->chipTexts.append(
            full > box.width() ? s.chipMetrics.elidedText(chip, Qt::ElideRight, box.width() - 2 * s.chipPadX) : chip);
    });
    return layout;
}

LongListDelegate::Layout* LongListDelegate::measuredLayout(const LongListRow& row) const
{
    // A row can keep its key and change its texts, so the title and chips are compared too. The
    // subtitle and time are not: each takes one line of fixed height, and shapeLine compares their
    // texts itself.
    const auto found = m_layouts.constFind(row.key);
    if (found == m_layouts.cend() || (*found)->title != row.title || (*found)->chips != row.chips) {
        return nullptr;
    }
    return found->get();
}

LongListDelegate::Layout& LongListDelegate::layoutOf(const LongListRow& row) const
{
    if (Layout* layout = measuredLayout(row)) {
        return *layout;
    }
    // Replaces a layout made from older texts under the same key. The new one starts with laidOut
    // false, as its height has not been given to the view.
    return **m_layouts.insert(row.key, measureRow(row));
}

// Measures a row ahead of its use and tells whether its height differs from the estimate, in which
// case rows placed by the estimate no longer fit. False also when there is no width yet or the row
// was measured before.
bool LongListDelegate::measure(const LongListRow& row)
{
    if (m_width <= 0 || measuredLayout(row)) {
        return false;
    }
    const Layout& layout = layoutOf(row);
    // Compared in whole pixels, as sizeHint rounds both up: 71.2 and 71.9 both give 72 and move
    // nothing.
    return std::ceil(heightOf(row, layout.titleHeight, layout.chipsHeight)) != std::ceil(estimatedHeight(row));
}

// Tells whether the row was measured, for instance while it was painted, without sizeHint having
// given out the measured height since, and that height differs from the estimate.
bool LongListDelegate::misplaced(const LongListRow& row) const
{
    const Layout* layout = m_width > 0 ? measuredLayout(row) : nullptr;
    return layout && !layout->laidOut &&
        std::ceil(heightOf(row, layout->titleHeight, layout->chipsHeight)) != std::ceil(estimatedHeight(row));
}

double LongListDelegate::estimatedHeight(const LongListRow& row) const
{
    // Each line of the title as long as its characters at their mean advance; the chips are
    // placed as they will be, from the widths kept for them.
    const Style& s = style();
    // With a title width of 328 and a mean advance of 7.5 this is 43 characters; a paragraph of
    // 100 then counts as 3 lines. Both lower bounds of 1 prevent a division by zero.
    const double perLine = std::max(1.0, std::floor(titleWidth() / std::max(1.0, s.titleChar)));
    double lines = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = row.title.indexOf(QLatin1Char('\n'), from);
        const qsizetype length = (end < 0 ? row.title.size() : end) - from;
        // An empty paragraph still takes a line, so "a", a line break and nothing after it count
        // as 2.
        lines += std::max(1.0, std::ceil(static_cast<double>(length) / perLine));
        if (end < 0) {
            break;
        }
        from = end + 1;
    }
    // Only the height is wanted here, so the boxes are ignored.
    return heightOf(row, lines * s.titleLine, placeChips(row.chips, [](const QRectF&, double) {}));
}

// Adds up the blocks in the order geometry() places them; a gap belongs to the block below it, so
// an absent block takes its gap away too. The two methods must change together, or the contents
// would not fit the row.
double LongListDelegate::heightOf(const LongListRow& row, double titleHeight, double chipsHeight) const
{
    const Style& s = style();
    double height = s.padY + titleHeight;
    if (!row.subtitle.isEmpty()) {
        height += s.lineGap + s.subtitleLine;
    }
    if (!row.time.isEmpty()) {
        height += s.lineGap + s.timeLine;
    }
    if (!row.chips.isEmpty()) {
        height += s.blockGap + chipsHeight;
    }
    return height + s.padY;
}

// Gives the measured height if there is one and the estimate otherwise, and never shapes a title
// itself, so the view can ask for the sizes of many rows cheaply.
QSize LongListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const Style& s = style();
    if (m_width <= 0 || !index.isValid()) {
        // Not laid out yet: rows are measured once the view knows its width.
        return {std::max(m_width, 0), static_cast<int>(std::ceil(2 * s.padY + s.titleLine))};
    }
    const LongListRow& row = m_model.row(index.row());
    if (Layout* layout = measuredLayout(row)) {
        // From here on the view has the measured height, so misplaced() no longer reports the row.
        layout->laidOut = true;
        return {m_width, static_cast<int>(std::ceil(heightOf(row, layout->titleHeight, layout->chipsHeight)))};
    }
    return {m_width, static_cast<int>(std::ceil(estimatedHeight(row)))};
}

// Boxes are in the coordinates of rowRect and are worked out left to right, then mirrored as a
// whole for a right-to-left view. Parts the row lacks keep a null box. A row not measured yet is
// measured here.
LongListDelegate::Geometry LongListDelegate::geometry(const QRect& rowRect, const LongListRow& row) const
{
    const Style& s = style();
    const Layout& layout = layoutOf(row);
    const double left = rowRect.left() + s.padX;
    const double top = rowRect.top() + s.padY;
    const double content = contentWidth();
    Geometry g;
    g.title = QRectF(left, top, titleWidth(), layout.titleHeight);
    double y = top + layout.titleHeight;
    if (!row.subtitle.isEmpty()) {
        y += s.lineGap;
        g.subtitle = QRectF(left, y, content, s.subtitleLine);
        y += s.subtitleLine;
    }
    if (!row.time.isEmpty()) {
        y += s.lineGap;
        g.time = QRectF(left, y, content, s.timeLine);
        y += s.timeLine;
    }
    if (!row.chips.isEmpty()) {
        y += s.blockGap;
        for (const QRectF& box : layout.chipBoxes) {
            g.chips.append(box.translated(left, y));
        }
    }
    if (!m_trailingIcon.isEmpty()) {
        // Level with the title's first line.
        g.trailing = QRectF(left + content - s.trailingBox, top + (s.titleLine - s.trailingBox) / 2, s.trailingBox,
            s.trailingBox);
    }
    if (m_view.layoutDirection() == Qt::RightToLeft) {
        // Laid out from the right: the texts and the chips start there, the control ends on the left.
        const double edges = 2.0 * rowRect.left() + rowRect.width();
        const auto mirror = [edges](QRectF& box) {
            if (!box.isNull()) {
                box.moveLeft(edges - box.right());
            }
        };
        mirror(g.title);
        mirror(g.subtitle);
        mirror(g.time);
        for (QRectF& chip : g.chips) {
            mirror(chip);
        }
        mirror(g.trailing);
    }
    return g;
}

// Outside the row the result is the default Hit. Inside, the trailing control is tried first, then
// the chips, and what is left counts as the row itself.
LongListDelegate::Hit LongListDelegate::hitTest(const QRect& rowRect, const LongListRow& row, const QPoint& point) const
{
    if (!rowRect.contains(point)) {
        return {};
    }
    const Geometry g = geometry(rowRect, row);
    const QPointF at(point);
    if (!g.trailing.isEmpty() && g.trailing.contains(at)) {
        return {Hit::Part::trailing, -1};
    }
    for (int i = 0; i < g.chips.size(); ++i) {
        if (g.chips[i].contains(at)) {
            return {Hit::Part::chip, i};
        }
    }
    return {Hit::Part::row, -1};
}

// Shapes the subtitle or the time, keeping the result in the row's layout; painting and textAt
// share it, so a place is found in the very line that is drawn.
const QTextLayout& LongListDelegate::lineOf(const LongListRow& row, TextPart part, const QRectF& box) const
{
    const Style& s = style();
    Layout& layout = layoutOf(row);
    const Qt::LayoutDirection side = m_view.layoutDirection();
    if (part == TextPart::time) {
        // A time reads from its date to its fraction of a second in every language.
        return shapeLine(layout.time, row.time, s.time, box.width(), side, Qt::LeftToRight);
    }
    return shapeLine(layout.subtitle, row.subtitle, s.subtitle, box.width(), side,
        IsolatedText::directionOf(row.subtitle));
}

// The result refers into `row`, so it must not outlive it.
const QString& LongListDelegate::textOf(const LongListRow& row, TextPart part)
{
    static const QString none;
    switch (part) {
    case TextPart::title:
        return row.title;
    case TextPart::subtitle:
        return row.subtitle;
    case TextPart::time:
        return row.time;
    case TextPart::none:
        break;
    }
    return none;
}

// Finds the part and the position in its full text. With `within` set, that part is used even if
// the point lies outside its box, which lets a selection go on past the edge; otherwise the point
// must be inside a box.
LongListDelegate::TextPlace LongListDelegate::textAt(const QRect& rowRect, const LongListRow& row, const QPoint& point,
    TextPart within) const
{
    if (m_width <= 0) {
        return {};
    }
    const Geometry g = geometry(rowRect, row);
    const QPointF at(point);
    const auto holds = [&](TextPart part, const QRectF& box) {
        return within == part || (within == TextPart::none && !box.isNull() && box.contains(at));
    };
    if (holds(TextPart::title, g.title)) {
        return {TextPart::title, cursorIn(*layoutOf(row).titleText, at - g.title.topLeft())};
    }
    for (const auto& [part, box] : {std::pair{TextPart::subtitle, g.subtitle}, std::pair{TextPart::time, g.time}}) {
        // The null check matters when `within` names a part this row doesn't have.
        if (!holds(part, box) || box.isNull()) {
            continue;
        }
        const QTextLayout& shaped = lineOf(row, part, box);
        const int position = cursorIn(shaped, at - lineOrigin(shaped, box));
        // The cut end stands for the rest of the text.
        const QString& whole = textOf(row, part);
        const int shown = static_cast<int>(shaped.text().size());
        // If 20 characters are shown as 10 and an ellipsis, shown is 11: positions 10 and 11
        // become 20, the end of the full text, and lower ones stay as they are.
        return {part, shown < whole.size() && position >= shown - 1 ? static_cast<int>(whole.size()) : position};
    }
    return {};
}

// Taken from the full text, so a part hidden behind an ellipsis is included.
QString LongListDelegate::selectedText(const LongListRow& row) const
{
    const TextSelection& selection = m_textSelection;
    if (selection.isEmpty() || selection.key != row.key) {
        return {};
    }
    const QString& whole = textOf(row, selection.part);
    // The anchor may lie after the cursor, so the two are ordered. The clamp covers a row whose
    // text became shorter since the selection was made.
    const int from = std::clamp(std::min(selection.anchor, selection.cursor), 0, static_cast<int>(whole.size()));
    const int to = std::clamp(std::max(selection.anchor, selection.cursor), 0, static_cast<int>(whole.size()));
    return whole.mid(from, to - from);
}

bool LongListDelegate::setTextSelection(const TextSelection& selection)
{
    // The exchange gives back the old selection, so the result tells whether anything changed and
    // needs painting.
    return std::exchange(m_textSelection, selection) != selection;
}

// Translates the selection from positions in the full text to the shaped line of `length`
// characters. With 11 shown of 20, a selection from 5 to 20 covers 5 to 11, its ellipsis included.
QList<QTextLayout::FormatRange> LongListDelegate::selectionIn(const LongListRow& row, TextPart part, int length,
    int whole) const
{
    const TextSelection& selection = m_textSelection;
    if (selection.isEmpty() || selection.part != part || selection.key != row.key) {
        return {};
    }
    // A text cut short shows its selected rest as its ellipsis.
    const auto shown = [&](int position) {
        return length < whole && position >= length ? length : std::clamp(position, 0, length);
    };
    const int from = shown(std::min(selection.anchor, selection.cursor));
    const int to = shown(std::max(selection.anchor, selection.cursor));
    if (from >= to) {
        return {};
    }
    const ColorScheme& scheme = ThemeHost::of(&m_view).colorScheme();
    QTextLayout::FormatRange range;
    range.start = from;
    range.length = to - from;
    range.format.setBackground(scheme.primary);
    range.format.setForeground(scheme.onPrimary);
    return {range};
}

bool LongListDelegate::setHovered(const std::optional<QString>& key, Hit hit)
{
    const RowPart next{key, hit};
    return std::exchange(m_hovered, next) != next;
}

bool LongListDelegate::setPressed(const std::optional<QString>& key, Hit hit)
{
    const RowPart next{key, hit};
    return std::exchange(m_pressed, next) != next;
}

// `text` is already cut to the box by measureRow; `overlay` is the opacity of the hover or press
// layer, 0 for none.
void LongListDelegate::paintChip(QPainter& painter, const QRectF& box, const QString& text, double overlay) const
{
    // From a picture kept in the pixmap cache: the colour emoji font decodes and scales its
    // glyphs again at every paint, and the same chips come back in row after row.
    const Theme& theme = ThemeHost::of(&m_view);
    const ColorScheme& scheme = theme.colorScheme();
    const ThemeTokens& tokens = theme.tokens();
    const Style& s = style();
    // The picture is drawn at a whole position and the fraction goes into it: a box at 20.4 and 60
    // wide gives origin 20, offset 0.4 and a picture 61 wide.
    const QPointF origin(std::floor(box.left()), std::floor(box.top()));
    const QPointF offset = box.topLeft() - origin;
    const QSize size(static_cast<int>(std::ceil(box.width() + offset.x())),
        static_cast<int>(std::ceil(box.height() + offset.y())));
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QColor outline = ColorExtension::withOpacity(theme.dividerColor(), tokens.states.chipOutline);
    // The offset, size, overlay and pixel ratio are part of the key because each changes the
    // picture. The chip's text is appended after the last arg(), so a percent sign and digit in it
    // are not taken for a place marker.
    const QString key = QStringLiteral("veskar-list-chip/%1/%2/%3/%4/%5x%6/%7,%8/%9/%10")
                            .arg(s.chip.key(), outline.name(QColor::HexArgb),
                                scheme.onSurfaceVariant.name(QColor::HexArgb), scheme.onSurface.name(QColor::HexArgb))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(overlay)
                            .arg(ratio) +
        QLatin1Char('/') + text;
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // Sized in device pixels: 61 by 25 at a ratio of 2 is 122 by 50, still painted in logical
        // units once the ratio is set.
        picture = QPixmap((QSizeF(size) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const double border = tokens.sizes.border;
        const QRectF inner(offset, box.size());
        p.setPen(QPen(outline, border));
        p.setBrush(overlay > 0 ? ColorExtension::withOpacity(scheme.onSurface, overlay) : QColor(Qt::transparent));
        // The pen is centred on the outline, so half its width is taken off each side to keep the
        // stroke inside the box.
        p.drawRoundedRect(inner.adjusted(border / 2, border / 2, -border / 2, -border / 2), tokens.radius.small,
            tokens.radius.small);
        p.setFont(s.chip);
        p.setPen(scheme.onSurfaceVariant);
        IsolatedText::draw(p, inner, Qt::AlignCenter, text);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(origin, picture);
}

void LongListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || m_width <= 0) {
        return;
    }
    const Theme& theme = ThemeHost::of(&m_view);
    const ColorScheme& scheme = theme.colorScheme();
    const ThemeTokens& tokens = theme.tokens();
    const Style& s = style();
    const LongListRow& row = m_model.row(index.row());
    // Measures the row if that has not happened yet. Its rectangle may then still come from the
    // estimate, which misplaced() reports afterwards.
    Layout& layout = layoutOf(row);
    const Geometry g = geometry(option.rect, row);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The opacity laid over one part of this row. Pressed goes before hovered, so a part that is
    // both shows as pressed.
    const auto layer = [&](Hit::Part part, int chip) -> double {
        const RowPart here{row.key, Hit{part, chip}};
        if (m_pressed == here) {
            return tokens.states.pressed;
        }
        return m_hovered == here ? tokens.states.hover : 0;
    };

    // The backgrounds go first and the texts over them. The pen, font and render hints changed
    // below are undone by restore(), as the view goes on with the same painter.
    painter->save();
    if (selected) {
        painter->fillRect(option.rect, scheme.secondaryContainer);
    }
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->fillRect(option.rect, ColorExtension::withOpacity(scheme.onSurface, tokens.states.hover));
    }

    painter->setPen(selected ? scheme.onSecondaryContainer : scheme.onSurface);
    // The title wraps and is never cut, so its shown and full lengths are the same.
    const auto titleLength = static_cast<int>(row.title.size());
    layout.titleText->draw(painter, g.title.topLeft(), selectionIn(row, TextPart::title, titleLength, titleLength));

    for (const auto& [part, box, font, colour] :
        {std::tuple{TextPart::subtitle, g.subtitle, &s.subtitle, scheme.onSurfaceVariant},
            std::tuple{TextPart::time, g.time, &s.time, scheme.primary}}) {
        const QString& text = textOf(row, part);
        if (text.isEmpty()) {
            continue;
        }
        const QTextLayout& shaped = lineOf(row, part, box);
        painter->setFont(*font);
        painter->setPen(colour);
        shaped.draw(painter, lineOrigin(shaped, box),
            selectionIn(row, part, static_cast<int>(shaped.text().size()), static_cast<int>(text.size())));
    }

    painter->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < g.chips.size(); ++i) {
        paintChip(*painter, g.chips[i], layout.chipTexts[i], layer(Hit::Part::chip, i));
    }
    if (!g.trailing.isEmpty()) {
        const double over = layer(Hit::Part::trailing, -1);
        if (over > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ColorExtension::withOpacity(scheme.onSurface, over));
            painter->drawEllipse(g.trailing);
        }
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // An icon of 20 in a box of 32 starts 6 from the box's left and top.
        const QPointF corner = g.trailing.center() - QPointF(s.icon / 2.0, s.icon / 2.0);
        painter->drawPixmap(corner, Icons::pixmap(m_trailingIcon, scheme.onSurfaceVariant, s.icon, ratio));
    }
    painter->restore();
}

}  // namespace veskar
