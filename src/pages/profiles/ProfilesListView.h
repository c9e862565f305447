#pragma once

#include "pages/profiles/ProfileCardPainter.h"
#include "widgets/LongListView.h"

#include <QHash>
#include <QTimer>

#include <memory>
#include <optional>

namespace veskar {

/// The profiles as painted cards in columns on the kit's long list: only the cards in sight
/// are drawn, so five hundred profiles scroll as lightly as five. A press on a card picks its
/// profile; a press on its menu button, or the menu key or Shift+F10 on the current card, asks for
/// the card's menu. Each key is
/// a profile id; the cards' values come with the rows.
class ProfilesListView : public LongListView {
    Q_OBJECT
public:
    explicit ProfilesListView(QWidget* parent = nullptr);
    ~ProfilesListView() override;

    /// Shows the cards in this order, `columns` to a row.
    void setCards(const QList<QString>& ids, const QHash<QString, ProfileCardPainter::Card>& cards, int columns);
    int columns() const { return m_columns; }
    /// The card as it is painted now (with the pointer's state), or none.
    std::optional<ProfileCardPainter::Card> card(const QString& id) const;
    /// A card's place and its menu button's place in the viewport; empty when it has none.
    QRect cardRect(const QString& id) const;
    QRect menuRect(const QString& id) const;
    /// The spinner turns while an updating card is in sight.
    bool spinnerRuns() const { return m_spinner.isActive(); }

signals:
    void picked(const QString& id);
    /// The card's menu, to open beside `anchor` (viewport coordinates).
    void menuRequested(const QString& id, const QRect& anchor);

protected:
    void applyTheme() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Delegate;
    friend class Delegate;

    struct Hit {
        QString id;
        bool menu = false;
        bool operator==(const Hit&) const = default;
    };
    std::optional<Hit> hitAt(const QPoint& point) const;
    /// Asks for the card's menu; false when it has none now.
    bool requestMenu(const QString& id);
    void setHover(std::optional<Hit> hit);
    ProfileCardPainter::Card shown(int row) const;
    double rowHeight(int row) const;
    const ProfileCardPainter::Style& style() const;
    int cellWidth() const;
    int gap() const;
    /// Where the card lies in its cell.
    QRect cardIn(const QRect& cell) const;
    void forgetHeights();

    Delegate* m_cards;
    mutable std::unique_ptr<ProfileCardPainter::Style> m_style;
    QHash<QString, ProfileCardPainter::Card> m_values;
    int m_columns = 1;
    std::optional<Hit> m_hovered;
    std::optional<Hit> m_pressed;
    /// The height of each row of cards (the tallest card in it), measured once per change.
    mutable QList<double> m_rowHeights;
    QTimer m_spinner;
    int m_spinnerAngle = 0;
};

}  // namespace veskar
