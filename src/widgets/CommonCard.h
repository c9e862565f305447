#pragma once

#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <optional>

namespace veskar {

class EntrancePlayer;

enum class CommonCardType { plain, filled };

/// The label and icon of a card's header.
struct Info {
    QString label;
    QString iconName;  // one of the kit's icons
};

/// A row of the info's icon and label (small title style), one line, with a tooltip when cut.
class InfoHeader : public QWidget {
    Q_OBJECT
public:
    InfoHeader(const Info& info, const Theme& theme, std::optional<QMargins> padding = std::nullopt,
               QWidget* parent = nullptr);
};

/// The card that frames dashboard tiles, profiles, list entries and colour choices.
class CommonCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Config {
        bool enterAnimation = false;
        bool isSelected = false;
        std::function<void()> onPressed;  // none: the card does not respond to presses
        QWidget* selectOverlay = nullptr;
        QWidget* child = nullptr;
        std::optional<Info> info;
        CommonCardType type = CommonCardType::filled;
        double radius = 12;
    };

    /// Whether the pointer is over the card, it has focus, or it is pressed.
    struct Interaction {
        bool hovered = false;
        bool focused = false;
        bool pressed = false;
        bool any() const { return hovered || focused || pressed; }
    };

    CommonCard(Config config, const Theme& theme, QWidget* parent = nullptr);

    static QColor borderColor(const ColorScheme& scheme, bool selected, Interaction interaction);
    static QColor backgroundColor(const ColorScheme& scheme, CommonCardType type, bool selected,
                                  Interaction interaction);

    bool isSelected() const { return m_config.isSelected; }
    bool isInteractive() const { return bool(m_config.onPressed); }
    bool overlayShown() const;
    EntrancePlayer* entrance() const { return m_entrance; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Interaction interaction() const;

    Config m_config;
    Theme m_theme;
    EntrancePlayer* m_entrance = nullptr;
};

}  // namespace veskar
