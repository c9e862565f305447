#include "widgets/RichTextView.h"

#include "state/UrlLauncher.h"

#include "widgets/PictureFile.h"

#include <QPointer>
#include <QTextDocument>

namespace veskar {

namespace {

// Stands for a picture that is not shown. It must be a real image: handed nothing, the text
// engine would try to read the address as a local file itself.
QImage placeholderImage()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

/// Answers the text engine's requests for pictures and style sheets: from what was fetched,
/// or with nothing that reads a file.
class RichTextView::Document : public QTextDocument {
public:
    explicit Document(RichTextView* view) : QTextDocument(view), m_view(view) { }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource) {
            return QString();
        }
        m_view->requestImage(name);
        return placeholderImage();
    }

private:
    RichTextView* m_view;
};

RichTextView::RichTextView(Services services, QWidget* parent)
    : Themed<QTextBrowser>(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("richTextView"));
    setDocument(new Document(this));
    // A link is never followed inside the view: a followed link would be loaded as a document.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this, &RichTextView::openLink);
    applyTheme();
}

RichTextView::~RichTextView() = default;

QList<QUrl> RichTextView::shownImages() const
{
    return m_shown;
}

void RichTextView::applyTheme()
{
    const Theme& t = theme();
    setFont(t.font(t.textTheme().bodyMedium));
    QPalette p = palette();
    p.setColor(QPalette::Text, t.colorScheme().onSurface);
    p.setColor(QPalette::Link, t.colorScheme().primary);
    p.setColor(QPalette::LinkVisited, t.colorScheme().primary);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void RichTextView::openLink(const QUrl& url)
{
    if (m_services.links && UrlLauncher::isWebLink(url)) {
        m_services.links->launch(url);
    }
}

void RichTextView::requestImage(const QUrl& url)
{
    if (!m_services.loadImage || !UrlLauncher::isWebLink(url) || m_requested.contains(url)) {
        return;
    }
    m_requested.insert(url);
    // Asked while the text is laid out; the answer lays it out again, so it starts afterwards.
    QMetaObject::invokeMethod(
        this, [this, url] { fetchImage(url); }, Qt::QueuedConnection);
}

QCoro::Task<> RichTextView::fetchImage(QUrl url)
{
    QPointer<RichTextView> self(this);
    const qint64 cap = m_services.maxImageBytes;
    auto fetch = m_services.loadImage(url, cap);
    const std::optional<QByteArray> bytes = co_await std::move(fetch);
    if (!self || !bytes || bytes->size() > cap) {
        co_return;
    }
    const QImage image = readPictureFile(*bytes);
    if (image.isNull()) {
        co_return;
    }
    document()->addResource(QTextDocument::ImageResource, url, image);
    // Laid out again, the picture takes its own size in place of the stand-in's.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
    m_shown.append(url);
    emit imageShown(url);
}

}  // namespace veskar
