#include "pages/support/NoticeText.h"

#include "pages/support/NoticeRules.h"
#include "pages/support/SupportContext.h"
#include "widgets/FocusRing.h"
#include "widgets/ScreenServices.h"
#include "widgets/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QtMath>

#include <algorithm>

namespace veskar {

namespace {

// Free space under the dialog's last line, so it scrolls clear of the close button.
constexpr int kDialogBottomSpace = 60;
// Sizes of the dialog's HTML headings, lists and paragraphs, in pixels.
constexpr int kBodyPx = 14;

// Links take the theme's primary colour from the view's palette, so the style holds no colour
// and a change of theme need not render the text again (which would drop fetched pictures).
QString htmlStyle(NoticeText::Place place)
{
    QString css = QStringLiteral("body { font-size: %1px; } a { text-decoration: underline; }").arg(kBodyPx);
    if (place == NoticeText::Place::dialog) {
        css += QStringLiteral("h1 { font-size: 20px; font-weight: bold; margin-top: 16px; margin-bottom: 8px; }"
                              "h2 { font-size: 18px; font-weight: bold; margin-top: 16px; margin-bottom: 8px; }"
                              "h3 { font-size: 16px; font-weight: bold; margin-top: 16px; margin-bottom: 8px; }"
                              "p { margin-bottom: 8px; } li { margin-bottom: 4px; }"
                              "ul, ol { margin-left: 20px; margin-bottom: 16px; }");
    }
    return css;
}

RichTextView::Services servicesOf(const SupportContext& context)
{
    RichTextView::Services services;
    ScreenServices& screens = context.services;
    services.links = &screens.links();
    services.loadImage = [&screens](QUrl url, qint64 maxBytes) {
        return screens.loadPicture(std::move(url), maxBytes);
    };
    return services;
}

}  // namespace

NoticeText::NoticeText(const SupportContext& context, const QString& content, Place place, QWidget* parent)
    : RichTextView(servicesOf(context), parent), m_content(content), m_place(place),
      m_html(NoticeRules::isHtml(content))
{
    setObjectName(QStringLiteral("noticeText"));
    // A document, not an input field: no frame and no field background from the style.
    setStyleSheet(QStringLiteral("QTextBrowser { border: none; background: transparent; }"));
    document()->setDocumentMargin(0);
    if (m_place == Place::card) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
            setFixedHeight(qCeil(document()->size().height()));
            updateGeometry();
        });
    }
    render();
}

// In the dialog the text takes the focus, so the keys scroll it; it shows the ring then.
void NoticeText::paintEvent(QPaintEvent* event)
{
    RichTextView::paintEvent(event);
    if (m_place == Place::dialog) {
        QPainter painter(viewport());
        FocusRing::paint(painter, *this, viewport()->rect(), theme().tokens().radius.small, FocusRing::colour(theme()));
    }
}

void NoticeText::focusInEvent(QFocusEvent* event)
{
    RichTextView::focusInEvent(event);
    viewport()->update();
}

void NoticeText::focusOutEvent(QFocusEvent* event)
{
    RichTextView::focusOutEvent(event);
    viewport()->update();
}

void NoticeText::render()
{
    document()->setDefaultStyleSheet(htmlStyle(m_place));
    if (m_html) {
        setHtml(m_content);
    } else if (m_place == Place::card && m_content.size() > kCardChars) {
        // Markdown cut anywhere is still Markdown, so only the start is parsed at all.
        qsizetype end = kCardChars;
        if (m_content.at(end).isLowSurrogate()) {
            --end;
        }
        setMarkdown(m_content.left(end));
        m_cut = true;
    } else {
        setMarkdown(m_content);
    }
    if (m_place == Place::card) {
        cutToPreview();
    }
    if (m_place == Place::dialog) {
        QTextFrameFormat root = document()->rootFrame()->frameFormat();
        root.setBottomMargin(kDialogBottomSpace);
        document()->rootFrame()->setFrameFormat(root);
    }
    updateGeometry();
}

void NoticeText::cutToPreview()
{
    QTextDocument* doc = document();
    // Without the paragraph end the document always holds.
    int end = doc->characterCount() - 1;
    if (doc->blockCount() > kCardLines) {
        end = doc->findBlockByNumber(kCardLines).position() - 1;
    }
    end = std::min(end, kCardChars);
    if (end < doc->characterCount() - 1) {
        if (doc->characterAt(end).isLowSurrogate()) {
            --end;
        }
        QTextCursor cursor(doc);
        cursor.setPosition(end);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_cut = true;
    }
    if (m_cut) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\u2026"));
    }
}

int NoticeText::heightForWidth(int width) const
{
    // The document keeps the width it was last measured at: the layout asks again and again
    // for the same width, and each change of width lays the whole text out anew.
    QTextDocument* doc = document();
    if (doc->textWidth() != width) {
        doc->setTextWidth(width);
    }
    return qCeil(doc->size().height());
}

QSize NoticeText::sizeHint() const
{
    if (m_place == Place::card) {
        const int width = viewport()->width() > 0 ? viewport()->width() : RichTextView::sizeHint().width();
        return {width, heightForWidth(width)};
    }
    return RichTextView::sizeHint();
}

void NoticeText::resizeEvent(QResizeEvent* event)
{
    RichTextView::resizeEvent(event);
    if (m_place == Place::card) {
        setFixedHeight(heightForWidth(width()));
    }
}

}  // namespace veskar
