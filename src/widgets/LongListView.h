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
    /// The first row in sight and where it begins; none at the top of the list.
    std::optional<LongListPlace> place() const;
    /// Brings the row of the place back to where it began; the top of the list when there is no
    /// such row (any more).
    void goTo(const std::optional<LongListPlace>& place);
    /// The characters selected in a text of a row (a drag across a title, a source line or a
    /// time; a double press selects a word), none when nothing is selected.
    QString selectedText() const;
    /// Puts the selected characters on the clipboard; false when none are selected.
    bool copySelection();
    /// The part of a row under a viewport point, and that row's key.
    LongListDelegate::Hit hitAt(const QPoint& point, QString* key = nullptr) const;
    void doItemsLayout() override;

signals:
    void trailingClicked(const QString& key);
    void chipClicked(const QString& key, const QString& chip);

protected:
    void applyTheme() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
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
    /// Starts a selection in the text under the press; false when the press is on none.
    bool pressText(QMouseEvent* event);
    void selectText(const LongListDelegate::TextSelection& selection);
    /// The whole text under a viewport point selected.
    void selectAllAt(const QPoint& point);

    LongListModel& m_model;
    LongListDelegate* m_delegate;
    /// The rows in sight before a replacement, from the top, with where each began.
    QList<Anchor> m_anchors;
    bool m_measuring = false;
    bool m_measureQueued = false;
    /// A drag selecting characters is going on.
    bool m_selectingText = false;
    std::optional<QString> m_pressedKey;
    LongListDelegate::Hit m_pressed;
};

}  // namespace veskar
