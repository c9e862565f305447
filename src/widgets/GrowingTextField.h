#pragma once

#include <QPlainTextEdit>

namespace veskar {

/// A text field that starts one line high and grows with its text up to a number of lines,
/// then scrolls. Enter starts a new line.
class GrowingTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextField(const QString& text = {}, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    int maxLines() const { return m_maxLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int heightFor(int lines) const;
    int shownLines() const;

    int m_maxLines;
};

}  // namespace veskar
