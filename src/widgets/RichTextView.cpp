#include "widgets/RichTextView.h"

#include "control/UrlLauncher.h"

#include "widgets/PictureFile.h"

#include <QPointer>
#include <QTextDocument>
#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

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

// What the text engine is handed as rich text, each bound chosen so that a text at the bound
// renders in a few milliseconds.
constexpr qsizetype kMaxRichChars = 32 * 1024;
constexpr int kMaxElements = 2048;
constexpr int kMaxDepth = 32;
constexpr int kMaxTableDepth = 3;
constexpr int kMaxTableCells = 512;
// Formatted runs (and links) in one paragraph.
constexpr int kMaxRunsPerParagraph = 512;
constexpr int kMaxMarkdownLines = 2048;
// Quotes and list items opened on one line.
constexpr int kMaxMarkdownNesting = 16;
// Emphasis, code, link, entity, escape and inline HTML marks in the whole text.
constexpr int kMaxMarkdownMarks = 512;
// A text shown plain is cut after this many characters.
constexpr qsizetype kMaxPlainChars = 64 * 1024;

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNamed(QStringView name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
        [name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
}

/// One markup item of an HTML text, as the bounds see it: a tag with its name, or a comment or
/// declaration (no name). Whatever follows a "<" other than white space, "/", "!" or ">" is
/// taken for a tag, as the text engine takes it, and a tag or comment ends at the first ">" or
/// "<" whatever quotes come before it: where this reading and the engine's differ, this one
/// sees more tags, never fewer.
struct Tag {
    QStringView name;
    bool closing = false;
    bool bare = true;  ///< no attributes
    qsizetype end = 0;  ///< just past the tag
};

/// Where the tag whose name ends at `from` ends.
qsizetype tagEnd(QStringView s, qsizetype from)
{
    for (qsizetype k = from; k < s.size(); ++k) {
        if (s[k] == u'>') {
            return k + 1;
        }
        if (s[k] == u'<') {
            return k;
        }
    }
    return s.size();
}

/// The tag at `at` (a "<"), or none when the "<" starts no tag.
std::optional<Tag> readTag(QStringView s, qsizetype at)
{
    const qsizetype n = s.size();
    qsizetype j = at + 1;
    while (j < n && isSpace(s[j])) {
        ++j;
    }
    if (j >= n) {
        return std::nullopt;
    }
    Tag tag;
    if (s[j] == u'!') {
        tag.end = tagEnd(s, j + 1);
        return tag;
    }
    if (s[j] == u'/') {
        tag.closing = true;
        ++j;
        while (j < n && isSpace(s[j])) {
            ++j;
        }
    }
    const qsizetype start = j;
    while (j < n && !isSpace(s[j]) && s[j] != u'>' && s[j] != u'/' && s[j] != u'<') {
        ++j;
    }
    if (j == start) {
        return std::nullopt;
    }
    tag.name = s.sliced(start, j - start);
    tag.end = tagEnd(s, j);
    for (qsizetype k = j; k < tag.end; ++k) {
        if (!isSpace(s[k]) && s[k] != u'>' && s[k] != u'/') {
            tag.bare = false;
            break;
        }
    }
    return tag;
}

bool isVoid(QStringView name)
{
    return isNamed(name, {"br", "hr", "img", "meta"});
}

// Elements that start a paragraph of their own when they carry no style of theirs and the text
// has no style sheet.
bool startsParagraph(QStringView name)
{
    return isNamed(name, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "hr"});
}

// Elements that end an open one of their kind rather than nest in it.
bool endsSibling(QStringView name)
{
    return isNamed(name, {"p", "li", "tr", "td", "th"});
}

bool hasStyleSheet(QStringView s)
{
    for (qsizetype i = s.indexOf(u'<'); i >= 0; i = s.indexOf(u'<', i + 1)) {
        const std::optional<Tag> tag = readTag(s, i);
        if (tag && !tag->closing && isNamed(tag->name, {"style"})) {
            return true;
        }
    }
    return false;
}

QString cutPlain(QString text)
{
    if (text.size() <= kMaxPlainChars) {
        return text;
    }
    qsizetype end = kMaxPlainChars;
    if (text.at(end - 1).isHighSurrogate()) {
        --end;
    }
    text.truncate(end);
    text += QChar(0x2026);
    return text;
}

}  // namespace

bool RichTextView::htmlWithinBounds(QStringView s)
{
    if (s.size() > kMaxRichChars) {
        return false;
    }
    // A style sheet can make any element run on in its paragraph: runs are then counted over
    // the whole text.
    const bool paragraphsHold = !hasStyleSheet(s);
    QVarLengthArray<QStringView, kMaxDepth + 1> open;
    int elements = 0;
    int cells = 0;
    int runs = 0;
    for (qsizetype i = s.indexOf(u'<'); i >= 0 && i < s.size(); i = s.indexOf(u'<', i)) {
        const std::optional<Tag> tag = readTag(s, i);
        if (!tag) {
            ++i;
            continue;
        }
        i = tag->end;
        if (tag->name.isEmpty()) {
            continue;
        }
        if (tag->closing) {
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                if (open[k].compare(tag->name, Qt::CaseInsensitive) == 0) {
                    open.resize(k);
                    break;
                }
            }
            continue;
        }
        if (++elements > kMaxElements) {
            return false;
        }
        if (paragraphsHold && tag->bare && startsParagraph(tag->name)) {
            runs = 0;
        } else if (++runs > kMaxRunsPerParagraph) {
            return false;
        }
        if (isNamed(tag->name, {"td", "th"}) && ++cells > kMaxTableCells) {
            return false;
        }
        if (isVoid(tag->name)) {
            continue;
        }
        if (!open.isEmpty() && endsSibling(tag->name) && open.last().compare(tag->name, Qt::CaseInsensitive) == 0) {
            open.removeLast();
        }
        if (open.size() >= kMaxDepth) {
            return false;
        }
        open.append(tag->name);
        if (isNamed(tag->name, {"table"}) && std::count_if(open.begin(), open.end(), [](QStringView n) {
                return isNamed(n, {"table"});
            }) > kMaxTableDepth) {
            return false;
        }
    }
    return true;
}

bool RichTextView::markdownWithinBounds(QStringView s)
{
    if (s.size() > kMaxRichChars) {
        return false;
    }
    int lines = 0;
    int marks = 0;
    qsizetype at = 0;
    while (at <= s.size()) {
        qsizetype end = s.indexOf(u'\n', at);
        if (end < 0) {
            end = s.size();
        }
        if (++lines > kMaxMarkdownLines) {
            return false;
        }
        // Quotes and list markers at the start of the line each open a level.
        int nesting = 0;
        qsizetype k = at;
        while (k < end) {
            while (k < end && (s[k] == u' ' || s[k] == u'\t')) {
                ++k;
            }
            if (k < end && s[k] == u'>') {
                ++k;
            } else if (k + 1 < end && (s[k] == u'*' || s[k] == u'-' || s[k] == u'+') &&
                (s[k + 1] == u' ' || s[k + 1] == u'\t')) {
                k += 2;
            } else {
                qsizetype d = k;
                while (d < end && d - k < 9 && s[d].isDigit()) {
                    ++d;
                }
                if (d == k || d + 1 >= end || (s[d] != u'.' && s[d] != u')') ||
                    (s[d + 1] != u' ' && s[d + 1] != u'\t')) {
                    break;
                }
                k = d + 2;
            }
            if (++nesting > kMaxMarkdownNesting) {
                return false;
            }
        }
        for (qsizetype c = at; c < end; ++c) {
            const QChar ch = s[c];
            const bool mark = ch == u'*' || ch == u'_' || ch == u'~' || ch == u'`' || ch == u'&' || ch == u'[' ||
                ch == u'<' || ch == u'\\' || ch == u'!' || ch == u'@' || (ch == u':' && s.mid(c + 1, 2) == u"//") ||
                ((ch == u'w' || ch == u'W') && s.mid(c, 4).compare(u"www.", Qt::CaseInsensitive) == 0);
            if (mark && ++marks > kMaxMarkdownMarks) {
                return false;
            }
        }
        at = end + 1;
    }
    // Markdown hands the HTML it holds to the HTML reader.
    return htmlWithinBounds(s);
}

QString RichTextView::htmlPlainText(QStringView s)
{
    QString out;
    out.reserve(std::min(s.size(), kMaxPlainChars + 1));
    bool space = false;
    auto breakLine = [&] {
        while (out.endsWith(u' ')) {
            out.chop(1);
        }
        if (!out.isEmpty() && !out.endsWith(u'\n')) {
            out += u'\n';
        }
        space = false;
    };
    qsizetype i = 0;
    while (i < s.size() && out.size() <= kMaxPlainChars) {
        const QChar c = s[i];
        // Here a "<" starts markup only where it clearly does, so "1 < 2" keeps its words.
        const bool markup =
            c == u'<' && i + 1 < s.size() && (s[i + 1].isLetter() || s[i + 1] == u'/' || s[i + 1] == u'!');
        if (markup) {
            const std::optional<Tag> tag = readTag(s, i);
            if (!tag) {
                out += c;
                ++i;
                continue;
            }
            i = tag->end;
            if (!tag->closing && isNamed(tag->name, {"style", "script", "title"})) {
                // What these hold is never shown: skip to their end.
                const qsizetype close =
                    s.indexOf(QString(QStringLiteral("</") + tag->name.toString()), i, Qt::CaseInsensitive);
                const qsizetype after = close < 0 ? -1 : s.indexOf(u'>', close);
                i = after < 0 ? s.size() : after + 1;
                continue;
            }
            if (isNamed(tag->name,
                    {"p", "div", "br", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "hr", "ul",
                        "ol", "table", "dt", "dd"})) {
                breakLine();
            } else if (isNamed(tag->name, {"td", "th"}) && !out.isEmpty() && !out.endsWith(u'\n')) {
                space = true;
            }
            continue;
        }
        if (isSpace(c)) {
            space = !out.isEmpty() && !out.endsWith(u'\n');
            ++i;
            continue;
        }
        if (space) {
            out += u' ';
            space = false;
        }
        if (c == u'&') {
            const qsizetype semi = s.indexOf(u';', i);
            if (semi > i && semi - i <= 10) {
                const QStringView name = s.sliced(i + 1, semi - i - 1);
                static const std::pair<const char*, char16_t> named[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'},
                    {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xA0}};
                std::optional<char32_t> decoded;
                for (const auto& [word, ch] : named) {
                    if (name == QLatin1String(word)) {
                        decoded = ch;
                    }
                }
                if (!decoded && name.startsWith(u'#')) {
                    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
                    bool ok = false;
                    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                    if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                        decoded = char32_t(code);
                    }
                }
                if (decoded) {
                    out += QString::fromUcs4(&*decoded, 1);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    while (out.endsWith(u'\n') || out.endsWith(u' ')) {
        out.chop(1);
    }
    return out;
}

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

void RichTextView::setHtml(const QString& html)
{
    if (htmlWithinBounds(html)) {
        m_shownPlain = false;
        Themed<QTextBrowser>::setHtml(html);
    } else {
        showPlain(htmlPlainText(html));
    }
}

void RichTextView::setMarkdown(const QString& markdown)
{
    if (markdownWithinBounds(markdown)) {
        m_shownPlain = false;
        Themed<QTextBrowser>::setMarkdown(markdown);
    } else {
        showPlain(markdown);
    }
}

void RichTextView::showPlain(const QString& text)
{
    m_shownPlain = true;
    setPlainText(cutPlain(text));
}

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
