#pragma once

#include "widgets/Themed.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace veskar {

class EmojiText;

/// The row of every settings list: a leading part, the title (with a subtitle under it) and
/// a trailing part. A plain row reports taps with tapped() while it is tappable; the other
/// forms (SwitchRow, RadioRow, InputRow, OptionsRow, OpenRow) add their own control and
/// action. Texts make the row's own labels; widgets it is given become its children (a
/// replaced one is hidden and stays with the row). Rows take keyboard focus and act on
/// Space and Enter; an untappable row lets presses through to what holds it.
class ListItem : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ListItem(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setTitleWidget(QWidget* title);
    QWidget* titleWidget() const { return m_title; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    void setSubtitleWidget(QWidget* subtitle);
    QWidget* subtitleWidget() const { return m_subtitle; }
    void setLeading(QWidget* leading);
    QWidget* leading() const { return m_leading; }
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return m_trailing; }

    /// None: the default of the row's form.
    void setPadding(std::optional<QMargins> padding);
    QMargins padding() const;
    /// The vertical alignment of the leading and trailing parts against the title.
    void setTitleAlignment(Qt::Alignment alignment);
    /// The custom-row form: the form's own control, the title filling the rest, no subtitle
    /// and none of the row's own leading and trailing parts.
    void setCustomRow(bool custom);
    bool isCustomRow() const { return m_customRow; }
    /// None: the theme's default gap.
    void setHorizontalTitleGap(std::optional<int> gap);

    /// Plain rows: whether the row responds to taps (it does not by default).
    void setTappable(bool tappable);
    virtual bool isTappable() const { return m_tappable; }
    /// What a tap on the row does.
    void activate();
    /// Whether the row shows its hover highlight: the pointer is over it now.
    bool isHovered() const;

signals:
    void tapped();

protected:
    /// The padding of the form when none is given.
    virtual QMargins defaultPadding() const;
    virtual void onActivated();
    /// The form's own control before the title, or after it.
    virtual QWidget* formLeading() const { return nullptr; }
    virtual QWidget* formTrailing() const { return nullptr; }
    /// Whether the row's own trailing part shows in the standard form.
    virtual bool showsOwnTrailing() const { return true; }
    /// Lays the parts out again (after a part or the form changed).
    void relayout();

    void applyTheme() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    EmojiText* ownText(QPointer<QWidget>& slot, bool subtitle);
    void replacePart(QPointer<QWidget>& slot, QWidget* widget);
    void updateFocusPolicy();

    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_title;
    QPointer<QWidget> m_subtitle;
    QPointer<QWidget> m_trailing;
    std::optional<QMargins> m_padding;
    Qt::Alignment m_titleAlignment = Qt::AlignVCenter;
    bool m_customRow = false;
    std::optional<int> m_gap;
    bool m_tappable = false;
    bool m_pressed = false;
    bool m_hovered = false;
    QHBoxLayout* m_row;
};

}  // namespace veskar
