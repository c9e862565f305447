#pragma once

#include "widgets/DialogSurface.h"

#include <QMargins>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veskar {

/// The surface of every dialog: a title, the content and a row of buttons at the end. A dialog
/// with a result derives from `DialogOf<Result>` (widgets/DialogOf.h), which finishes it.
class CommonDialog : public DialogSurface {
    Q_OBJECT
public:
    explicit CommonDialog(const QString& title = {}, QWidget* content = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    /// The dialog takes the content.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    /// A text button at the end of the button row.
    QPushButton* addButton(const QString& text, const QString& objectName);
    /// Space before the button that comes next.
    void addButtonSpacing(int space);
    void setPadding(const QMargins& padding);
    /// The width the content takes when the window has room; in a narrower window the
    /// content shrinks with the dialog so the buttons keep their whole text.
    void setContentWidth(int width);
    QSize sizeHint() const override;

protected:
    void applyTheme() override;

private:
    QLabel* m_title;
    QWidget* m_content = nullptr;
    int m_contentWidth = 0;
    QVBoxLayout* m_layout;
    QHBoxLayout* m_buttons;
};

}  // namespace veskar
