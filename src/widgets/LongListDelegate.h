#pragma once

#include "widgets/LongListRow.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace veskar {

class LongListModel;

/// Paints the rows of a long list from the theme, with no widget per row: the title wrapped
/// over its lines, a subtitle and a time line each cut to one line, keyword chips wrapped
/// under them, and an optional control at the end of the title line. A row is measured once
/// per content width and texts (its title broken into lines and its chips placed are kept
/// for painting too); a new width or a new theme forgets every measurement. Rows are measured
/// only when asked to or when painted: until then their height is an estimate from the
/// length of their texts, so a list of thousands is laid out without breaking thousands of
/// titles into lines.
class LongListDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    /// The part of a row a point is on.
    struct Hit {
        enum class Part { none, row, chip, trailing };
        Part part = Part::none;
        /// The chip's position in the row's chips.
        int chip = -1;
        bool isControl() const { return part == Part::chip || part == Part::trailing; }
        bool operator==(const Hit&) const = default;
    };
    /// Where the parts of a row lie.
    struct Geometry {
        QRectF title;
        QRectF subtitle;
        QRectF time;
        QList<QRectF> chips;
        QRectF trailing;
    };

    /// A text of a row that can be selected and copied.
    enum class TextPart { none, title, subtitle, time };
    /// Characters selected in one text of one row, from `anchor` to `cursor` (either way round),
    /// counted in the row's whole text.
    struct TextSelection {
        QString key;
        TextPart part = TextPart::none;
        int anchor = 0;
        int cursor = 0;
        bool isEmpty() const { return part == TextPart::none || anchor == cursor; }
        bool operator==(const TextSelection&) const = default;
    };
    /// A place in one text of a row.
    struct TextPlace {
        TextPart part = TextPart::none;
        int position = 0;
    };

    /// Paints the rows of `model` in `view`, whose theme it reads.
    LongListDelegate(const LongListModel& model, QWidget& view);
    ~LongListDelegate() override;

    /// The icon of the control at the end of every row's title line; none when empty.
    void setTrailingIcon(const QString& icon);
    const QString& trailingIcon() const { return m_trailingIcon; }
    /// The width rows take; false when it is the width already measured at.
    bool setWidth(int width);
    int width() const { return m_width; }
    /// Forgets every measurement (the theme's fonts or sizes changed).
    void forgetMeasurements();
    /// How many times a row was measured, and how many rows have their measurements kept.
    int measurements() const { return m_measurements; }
    int measuredRows() const { return static_cast<int>(m_layouts.size()); }
    /// Whether the row is measured at its current texts and the current width.
    bool measured(const LongListRow& row) const { return m_width > 0 && measuredLayout(row); }
    /// Measures the row unless it is measured at its texts already; true when the view laid it
    /// out at an estimate that differs from the measured height (so it must lay out again).
    bool measure(const LongListRow& row);
    /// Whether the row was painted at an estimated height that its measurement does not
    /// match: the view lays out again to place it right.
    bool misplaced(const LongListRow& row) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    Geometry geometry(const QRect& rowRect, const LongListRow& row) const;
    Hit hitTest(const QRect& rowRect, const LongListRow& row, const QPoint& point) const;

    /// The text under a point and the place in it nearest to the point; with `within`, the
    /// place in that text wherever the point is (a drag that went past the text's edge).
    TextPlace textAt(const QRect& rowRect, const LongListRow& row, const QPoint& point,
        TextPart within = TextPart::none) const;
    static const QString& textOf(const LongListRow& row, TextPart part);
    /// The characters the selection holds in the row (none when it is in another row).
    QString selectedText(const LongListRow& row) const;
    /// The selection painted over its row; true when it changed.
    bool setTextSelection(const TextSelection& selection);
    const TextSelection& textSelection() const { return m_textSelection; }

    /// The part under the pointer and the part held pressed, shown by the paint; true when
    /// that changed.
    bool setHovered(const std::optional<QString>& key, Hit hit);
    bool setPressed(const std::optional<QString>& key, Hit hit);

private:
    struct Style;
    struct Layout;

    const Style& style() const;
    Layout& layoutOf(const LongListRow& row) const;
    /// The row's measurements if they were made at its current texts.
    Layout* measuredLayout(const LongListRow& row) const;
    std::shared_ptr<Layout> measureRow(const LongListRow& row) const;
    double heightOf(const LongListRow& row, double titleHeight, double chipsHeight) const;
    double estimatedHeight(const LongListRow& row) const;
    /// Places the chips in rows at the content width, calling `place` with each chip's box and
    /// its full width; returns the height of the block.
    template<class Place> double placeChips(const QStringList& chips, Place place) const;
    double chipWidth(const QString& chip) const;
    void paintChip(QPainter& painter, const QRectF& box, const QString& text, double overlay) const;
    double titleWidth() const;
    /// A one-line text of the row shaped for its box.
    const QTextLayout& lineOf(const LongListRow& row, TextPart part, const QRectF& box) const;
    /// The selection's characters in a shown text of `length` characters cut from `whole`.
    QList<QTextLayout::FormatRange> selectionIn(const LongListRow& row, TextPart part, int length, int whole) const;
    double contentWidth() const;

    const LongListModel& m_model;
    QWidget& m_view;
    QString m_trailingIcon;
    int m_width = 0;
    mutable std::unique_ptr<Style> m_style;
    mutable QHash<QString, std::shared_ptr<Layout>> m_layouts;
    /// The widths of chip texts: the same few node and level names come back in row after row.
    mutable QHash<QString, double> m_chipWidths;
    mutable int m_measurements = 0;
    /// A part of the row holding a key.
    struct RowPart {
        std::optional<QString> key;
        Hit hit;
        bool operator==(const RowPart&) const = default;
    };
    RowPart m_hovered;
    RowPart m_pressed;
    TextSelection m_textSelection;
};

}  // namespace veskar
