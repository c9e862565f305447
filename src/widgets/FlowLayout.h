#pragma once

#include <QLayout>
#include <QList>

namespace veskar {

/// Lays its items out in rows that wrap when the width runs out, with fixed gaps between
/// items and between rows; each row is aligned as the layout's alignment says (left by
/// default, or centred).
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 0, int verticalSpacing = 0);
    ~FlowLayout() override;

    void setSpacings(int horizontal, int vertical);
    int horizontalSpacing() const { return m_horizontal; }
    int verticalSpacing() const { return m_vertical; }
    /// The number of rows the visible items take at a width.
    int rowsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    /// Lays out within rect (or only measures); the height used and the rows.
    int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<QLayoutItem*> m_items;
    int m_horizontal;
    int m_vertical;
};

}  // namespace veskar
