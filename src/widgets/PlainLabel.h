#pragma once

#include <QLabel>

namespace veskar {

/// The kit's label. Its text is shown as the characters it holds: a name from the panel that
/// looks like markup ("<b>", "<img src=...>", "&amp;") is shown as typed, never rendered and
/// never made to load an image. A stock label guesses and renders anything that looks like
/// HTML, so screens use this one; rich text goes through RichTextView alone.
/// Its leading and trailing sides follow the layout's direction, not the letters of its text:
/// an amount, a date or an e-mail address stands on the right under a right-aligned Persian
/// caption, where a stock label would put text without right-to-left letters on the left.
class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
    /// An empty label with the object name tests find it by.
    static PlainLabel* named(const QString& objectName);

    /// The alignment as given (left meaning the leading side unless Qt::AlignAbsolute is set).
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyAlignment();

    Qt::Alignment m_alignment;
};

/// A tooltip that shows `text` as typed. A tooltip, like a stock label, renders whatever looks
/// like HTML, so the text is handed over already escaped.
QString plainToolTip(const QString& text);

}  // namespace veskar
