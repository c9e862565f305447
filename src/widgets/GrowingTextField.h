#pragma once

#include <QPlainTextEdit>

namespace veskar {

/// A text field that starts one line high and grows with its text up to a number of lines,
/// then scrolls. Enter starts a new line, unless the field holds one entry (`setOneEntry`). A long
/// address wraps anywhere, so the field grows with it instead of hiding its end; it never scrolls
/// sideways.
class GrowingTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextField(const QString& text = {}, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    int maxLines() const { return m_maxLines; }
    /// A field for one entry (a domain, an address): Enter submits it instead of starting a line.
    void setOneEntry(bool oneEntry) { m_oneEntry = oneEntry; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    /// Enter was pressed in a field for one entry.
    void submitted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int heightFor(int lines) const;
    /// The lines the text takes in a field of the given width, at least one.
    int linesAt(int width) const;

    int m_maxLines;
    bool m_oneEntry = false;
};

}  // namespace veskar
