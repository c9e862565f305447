#pragma once

#include "widgets/Themed.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace veskar {

class IconView;
class Theme;

/// A rounded tile among others of which one is chosen (a payment method, a plan's period): a tap
/// on it chooses it, and the chosen one shows a check mark and its own frame. The tile's
/// content is the maker's; the tile draws the frame under it. Tiles stand in a
/// `SelectableTileGroup`, which takes the keyboard for them; the tile the group points at shows
/// the focus ring.
class SelectableTile : public Themed<QWidget> {
    Q_OBJECT
public:
    /// How the frame looks: its fill, its outline and the outline's width.
    struct Frame {
        QColor fill;
        QColor outline;
        double width = 1;
    };

    SelectableTile(bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    /// Whether a tap chooses the tile now (one waiting for its data does not); on by default.
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable && m_onTap != nullptr; }
    /// Chooses the tile as a tap does, when it is tappable.
    void choose();
    /// The check mark for a chosen tile's layout, named `name`, `size` across; none when the tile
    /// is not chosen.
    IconView* makeCheck(const QString& name, int size = 0) const;

protected:
    /// The frame in `theme`: by default the chosen tile tinted and outlined in the primary colour.
    virtual Frame frame(const Theme& theme) const;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const bool m_selected;
    bool m_tappable = true;
    std::function<void()> m_onTap;
};

}  // namespace veskar
