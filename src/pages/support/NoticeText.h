#pragma once

#include "widgets/RichTextView.h"

namespace veskar {

struct SupportContext;

/// A notice's content, rendered as HTML or Markdown as its text asks, through the kit's
/// restricted viewer. In a card it grows to its whole text; in the dialog it scrolls.
class NoticeText : public RichTextView {
    Q_OBJECT
public:
    enum class Place { card, dialog };

    NoticeText(const SupportContext& context, const QString& content, Place place, QWidget* parent = nullptr);

    bool isHtml() const { return m_html; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_place == Place::card; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    QString m_content;
    Place m_place;
    bool m_html;
};

}  // namespace veskar
