#pragma once

#include "widgets/LongListDelegate.h"
#include "widgets/Themed.h"

#include <QListView>

#include <optional>

namespace veskar {

class LongListModel;

/// A list of thousands of rows that change several times a second (connections, requests,
/// logs): the model's rows painted by a LongListDelegate, only those in sight. A new list
/// keeps the selection of rows whose key survives and keeps the first row in sight that
/// survives where it was. A press on a row's chip or on its trailing control reports that
/// row's key instead of selecting it. Only the rows in sight and a screenful either side of
/// them are measured; the others take an estimated height until they come near.
class LongListView : public Themed<QListView> {
    Q_OBJECT
public:
    explicit LongListView(LongListModel& model, QWidget* parent = nullptr);
    ~LongListView() override;

    LongListModel& listModel() const { return m_model; }
    LongListDelegate& rowDelegate() const { return *m_delegate; }
    /// The icon of the control at the end of every row's title line (for example "close");
    /// none when empty.
    void setTrailingIcon(const QString& icon);
    /// The keys of the selected rows, in the list's order.
    QStringList selectedKeys() const;
    /// The part of a row under a viewport point, and that row's key.
    LongListDelegate::Hit hitAt(const QPoint& point, QString* key = nullptr) const;
    void doItemsLayout() override;

signals:
    void trailingClicked(const QString& key);
    void chipClicked(const QString& key, const QString& chip);

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Anchor {
        QString key;
        int top = 0;
    };

    void keepPlace();
    void restorePlace();
    /// The rows from a screenful above the view to a screenful below it.
    QList<int> rowsNearSight() const;
    /// Measures the rows near sight and lays out again while that moved any of them, keeping
    /// the first row in sight where it was.
    void measureNearSight();
    bool pressControl(QMouseEvent* event);

    LongListModel& m_model;
    LongListDelegate* m_delegate;
    /// The rows in sight before a replacement, from the top, with where each began.
    QList<Anchor> m_anchors;
    bool m_measuring = false;
    bool m_measureQueued = false;
    std::optional<QString> m_pressedKey;
    LongListDelegate::Hit m_pressed;
};

}  // namespace veskar
