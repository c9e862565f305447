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

    /// The pictures shown so far, by address.
    QList<QUrl> shownImages() const;

signals:
    /// A picture arrived and is now shown.
    void imageShown(const QUrl& url);

protected:
    void applyTheme() override;

private:
    class Document;

    void openLink(const QUrl& url);
    /// A picture the text names; only web addresses are fetched, each once.
    void requestImage(const QUrl& url);
    QCoro::Task<> fetchImage(QUrl url);

    Services m_services;
    QSet<QUrl> m_requested;
    QList<QUrl> m_shown;
};

}  // namespace veskar
