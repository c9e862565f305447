#pragma once

#include "widgets/CommonCard.h"
#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar {

enum class ChipType { action, delete_ };

/// A chip with an avatar icon and a label; the delete chip adds a delete mark.
class CommonChip : public QAbstractButton {
    Q_OBJECT
public:
    CommonChip(const QString& label, std::function<void()> onPressed, ChipType type, const QString& avatarIcon,
               const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChipType m_type;
    QString m_avatar;
    Theme m_theme;
};

/// A filled card holding a text, selectable.
class SettingTextCard : public CommonCard {
    Q_OBJECT
public:
    SettingTextCard(const QString& text, bool isSelected, std::function<void()> onPressed, const Theme& theme,
                    QWidget* parent = nullptr);
};

/// A label and a value on one row, both cut with a tooltip when they do not fit.
class KeyValueRow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString label;
        QString value;
        std::optional<TextStyle> labelStyle;
        std::optional<TextStyle> valueStyle;
        int valueMaxLines = 1;
        bool valueFlexible = false;
        int valueFlex = 1;
    };
    KeyValueRow(const Config& config, const Theme& theme, QWidget* parent = nullptr);
};

/// The check badge of a chosen colour.
class SelectIcon : public QWidget {
    Q_OBJECT
public:
    explicit SelectIcon(const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme m_theme;
};

/// A colour choice: a square card with a round swatch of the primary, secondary and
/// tertiary colours of the scheme the colour seeds (or of the system's scheme).
class ColorSchemeBox : public CommonCard {
    Q_OBJECT
public:
    /// primaryColor: the seed; none follows the system scheme (systemScheme).
    ColorSchemeBox(std::optional<QColor> primaryColor, bool isSelected, std::function<void()> onPressed,
                   const Theme& theme, const ColorScheme& systemScheme, QWidget* parent = nullptr);
    /// The scheme the swatch shows.
    static ColorScheme schemeFor(std::optional<QColor> primaryColor, Brightness brightness,
                                 const ColorScheme& systemScheme);
    /// The swatch colours: primary (tall), secondary, tertiary (secondary when absent).
    static QList<QColor> swatchColors(const ColorScheme& scheme);
    const ColorScheme& scheme() const { return m_scheme; }
    QSize sizeHint() const override { return {88, 88}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

private:
    ColorSchemeBox(const ColorScheme& scheme, bool showEyedropper, bool isSelected, std::function<void()> onPressed,
                   const Theme& theme, QWidget* parent);

    ColorScheme m_scheme;
};

/// A label centred in the space, bold medium title: the empty state of lists.
class NullStatus : public QWidget {
    Q_OBJECT
public:
    NullStatus(const QString& label, const Theme& theme, QWidget* parent = nullptr);
};

/// Shows its child; while inactive the child ignores pointer input.
class ActivateBox : public QWidget {
    Q_OBJECT
public:
    ActivateBox(QWidget* child, bool active, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    QWidget* m_child;
    bool m_active;
};

/// The floating button with a margin of 16 on every side.
class FloatWrapper : public QWidget {
    Q_OBJECT
public:
    explicit FloatWrapper(QWidget* floatingActionButton, QWidget* parent = nullptr);
};

/// The child filling the area, the floating part at the bottom-right corner over it.
class FloatLayout : public QWidget {
    Q_OBJECT
public:
    FloatLayout(FloatWrapper* floating, QWidget* child, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FloatWrapper* m_floating;
    QWidget* m_child;
};

/// A scrolling area whose scroll bar (8 wide, round) is always shown and can be dragged;
/// the content can also be dragged with the mouse.
class CommonScrollBar : public QScrollArea {
    Q_OBJECT
public:
    CommonScrollBar(QWidget* content, const Theme& theme, QWidget* parent = nullptr);
};

}  // namespace veskar
