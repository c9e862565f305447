#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <optional>

namespace veskar {

class UrlLauncher;

/// The one place where HTML or Markdown from outside (a notice, a plan description) is
/// rendered, and then only as a document: no script runs (the text engine has none), a link
/// opens only when it is a web link and then through the application's launcher, and a
/// picture shows only when it came over http or https within a size cap. A picture from
/// anywhere else (a local file, the program's resources, inline data) is left out, as is an
/// outside style sheet.
class RichTextView : public Themed<QTextBrowser> {
    Q_OBJECT
public:
    /// Fetches the bytes at a web address, reading no more than `maxBytes` of them where it
    /// can; nothing when the fetch failed.
    using ImageLoader = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url, qint64 maxBytes)>;

    struct Services {
        UrlLauncher* links = nullptr;  ///< none: a tap on a link does nothing
        ImageLoader loadImage;  ///< none: no picture is fetched
        qint64 maxImageBytes = 2 * 1024 * 1024;
    };

    explicit RichTextView(Services services, QWidget* parent = nullptr);
    ~RichTextView() override;

    /// Shows the HTML, or its plain text when it is beyond what the text engine renders within
    /// a moment (see `htmlWithinBounds`). These hide the stock functions, so a caller that holds
    /// the view as a `RichTextView` cannot hand the text engine anything unchecked.
    void setHtml(const QString& html);
    /// Shows the Markdown, or its source as plain text when it is beyond the bounds.
    void setMarkdown(const QString& markdown);
    /// Whether the last text was shown as plain text because it was beyond the bounds.
    bool isShownPlain() const { return m_shownPlain; }

    /// Whether the text engine renders this HTML within a moment. The engine's work grows with
    /// the square of how deeply elements nest and of how many formatted runs share one
    /// paragraph, and with a power of how deeply tables nest, so the text is bounded in size,
    /// element count, nesting, table nesting, table cells and runs per paragraph. One pass over
    /// the characters; it errs on the side of plain text.
    static bool htmlWithinBounds(QStringView html);
    /// The same for Markdown: size, lines, the nesting of quotes and lists, the marks that make
    /// formatted runs, links and entities, and any HTML it holds.
    static bool markdownWithinBounds(QStringView markdown);
    /// The text of HTML without its markup: tags left out, paragraphs on lines of their own,
    /// the common entities decoded. One pass over the characters.
    static QString htmlPlainText(QStringView html);

    /// The pictures shown so far, by address.
    QList<QUrl> shownImages() const;

signals:
    /// A picture arrived and is now shown.
    void imageShown(const QUrl& url);

protected:
    void applyTheme() override;

private:
    class Document;

    void showPlain(const QString& text);
    void openLink(const QUrl& url);
    /// A picture the text names; only web addresses are fetched, each once.
    void requestImage(const QUrl& url);
    QCoro::Task<> fetchImage(QUrl url);

    Services m_services;
    QSet<QUrl> m_requested;
    QList<QUrl> m_shown;
    bool m_shownPlain = false;
};

}  // namespace veskar
