#pragma once

#include "widgets/RichTextView.h"

namespace veskar {

struct SupportContext;

/// A notice's content, rendered as HTML or Markdown as its text asks, through the kit's
/// restricted viewer. In a card it shows a preview of bounded length that grows to its text;
/// in the dialog the whole text, which scrolls.
class NoticeText : public RichTextView {
    Q_OBJECT
public:
    enum class Place { card, dialog };

    NoticeText(const SupportContext& context, const QString& content, Place place, QWidget* parent = nullptr);

    /// The most characters, and lines, a card shows of a content.
    static constexpr int kCardChars = 1000;
    static constexpr int kCardLines = 20;

    bool isHtml() const { return m_html; }
    /// Whether the card shows only the start of the content (the rest is in the dialog).
    bool isCut() const { return m_cut; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_place == Place::card; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void render();
    /// Cuts the rendered text to the card's bounds, ending it with an ellipsis.
    void cutToPreview();

    QString m_content;
    Place m_place;
    bool m_html;
    bool m_cut = false;
};

}  // namespace veskar
