#pragma once

#include "widgets/Info.h"
#include "widgets/Themed.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace veskar {

class EntrancePlayer;
class InfoHeader;

enum class CommonCardType { plain, filled };

/// The card that frames dashboard tiles, profiles, list entries and colour choices: an
/// outlined button around a child, optionally headed by an info header, with an overlay
/// laid over it while selected. It reports presses with clicked() while pressable (a click,
/// or Space, Enter or Return while it has the focus); an unpressable card ignores presses and
/// shows its resting, unselected look.
class CommonCard : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit CommonCard(QWidget* child = nullptr, QWidget* parent = nullptr);

    /// Whether the pointer is over the card, it has focus, or it is pressed.
    struct Interaction {
        bool hovered = false;
        bool focused = false;
        bool pressed = false;
        bool any() const { return hovered || focused || pressed; }
    };

    /// The child and the overlay become the card's children (a replaced one is hidden and
    /// stays with the card).
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setSelectOverlay(QWidget* overlay);
    QWidget* selectOverlay() const { return m_overlay; }
    void setInfo(const std::optional<Info>& info);
    void setType(CommonCardType type);
    CommonCardType type() const { return m_type; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setPressable(bool pressable);
    bool isPressable() const { return m_pressable; }
    /// Plays the entrance the first time the card is shown; set before it is shown.
    void setEnterAnimation(bool enter);
    EntrancePlayer* entrance() const { return m_entrance; }
    bool overlayShown() const;

    static QColor borderColor(const ColorScheme& scheme, bool selected, Interaction interaction);
    static QColor backgroundColor(const Theme& theme, CommonCardType type, bool selected, Interaction interaction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    Interaction interaction() const;
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildContent();
    void placeOverlay();

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_overlay;
    InfoHeader* m_header = nullptr;
    std::optional<Info> m_info;
    CommonCardType m_type = CommonCardType::filled;
    bool m_selected = false;
    bool m_pressable = false;
    EntrancePlayer* m_entrance = nullptr;
    // The header and the child are laid out in a content widget that fills the card, so the
    // card's own size hints (a square colour choice, say) are the ones layouts ask.
    QWidget* m_content;
    QVBoxLayout* m_layout;
};

}  // namespace veskar
