/*
 * Checks a view for HTML and Markdown in three respects: which pictures it loads, which links it
 * opens, and when it shows plain text instead of rendering. The fixture hands the view a loader
 * that answers from a table and a launcher that only records, so a test sees what was asked for
 * without a network or a browser. The picture tests look both at the view's list of shown pictures
 * and at the painted pixels, and give loading time to happen before they judge. The remaining
 * tests feed in markup, much of it generated, and inspect the resulting text.
 */
#include "widgets/RichTextView.h"
#include "TestSupport.h"
#include "control/UrlLauncher.h"
#include "support/AwaitTask.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Marker colour for the test picture. PNG keeps it exactly and the markup of the picture tests
// sets no colours, so a single matching pixel tells that the picture was painted.
const QColor kRed(0xFF, 0x00, 0x00);

// Opens nothing: it keeps the addresses in the order they came and reports success, so a test can
// compare the whole list.
class RecordingLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// The format has no alpha channel, so the picture is opaque and no background mixes into the red.
// The buffer writes straight into the returned bytes and must be open before the image is saved.
QByteArray redPng(QSize size = {40, 40})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paints the widget into an image and stops at the first pixel exactly equal to the marker.
// Without a match it reads them all, 60,000 for a view of 300 by 200 at a device pixel ratio of 1.
bool showsRed(QWidget& view)
{
    const QImage shot = view.grab().toImage();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == kRed) {
                return true;
            }
        }
    }
    return false;
}

class RichTextViewTest : public ::testing::Test {
protected:
    // The result points back into the fixture, through the launcher's address and the captured
    // this, so a view using it must be gone before the fixture is. Views local to a test body are.
    RichTextView::Services services(qint64 cap = 64 * 1024)
    {
        RichTextView::Services s;
        s.links = &launcher;
        s.maxImageBytes = cap;
        // Never suspends, so its answer is ready once it has run. It notes the cap without
        // applying it, so an answer that is too large reaches the view whole. An address missing
        // from the table gives an empty byte array in a filled optional, not std::nullopt.
        s.loadImage = [this](QUrl url, qint64 maxBytes) -> QCoro::Task<std::optional<QByteArray>> {
            const QUrl address = url;
            asked.append(address);
            askedCap = maxBytes;
            co_return answers.value(address);
        };
        return s;
    }

    void show(RichTextView& view)
    {
        view.resize(300, 200);
        view.show();
        QCoreApplication::processEvents();
    }

    ScopedTheme scoped{instantRoutes()};
    RecordingLauncher launcher;
    QHash<QUrl, QByteArray> answers;
    // Holds repeated requests too, so comparing the whole list also catches a picture asked for
    // twice.
    QList<QUrl> asked;
    qint64 askedCap = 0;
};

TEST_F(RichTextViewTest, AWebPictureIsFetchedThroughTheLoaderWithinTheCapAndShown)
{
    const QUrl url(QStringLiteral("http://images.example/red.png"));
    answers.insert(url, redPng());
    RichTextView view(services(4096));
    view.setHtml(QStringLiteral("<p>Offer</p><img src=\"http://images.example/red.png\">"));
    show(view);
    ASSERT_TRUE(waitUntil([&] { return view.shownImages().contains(url); }));
    EXPECT_EQ(asked, QList<QUrl>{url});
    // Neither the default of services() nor the initial 0, so a match shows that the view passed
    // its own cap on.
    EXPECT_EQ(askedCap, 4096);
    EXPECT_TRUE(showsRed(view));
}

TEST_F(RichTextViewTest, APictureFromAnywhereButTheWebIsNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("red.png"));
    {
        // The inner scope closes the file, so the picture is written out before a view gets its
        // address. With an incomplete file the cases could pass merely because there was nothing
        // to show.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(redPng());
    }
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(redPng().toBase64());
    struct Case {
        const char* name;
        QString html;
        bool markdown = false;
    };
    const Case cases[] = {
        {"file address", QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(path).toString())},
        {"bare path", QStringLiteral("<img src=\"%1\">").arg(path)},
        {"inline data", QStringLiteral("<img src=\"%1\">").arg(data)},
        {"markdown file address", QStringLiteral("![x](%1)").arg(QUrl::fromLocalFile(path).toString()), true},
    };
    for (const Case& c : cases) {
        RichTextView view(services());
        if (c.markdown) {
            view.setMarkdown(c.html);
        } else {
            view.setHtml(c.html);
        }
        show(view);
        // The condition never holds, so the wait runs to its limit and gives a load that should
        // not happen the time to show itself.
        waitUntil([] { return false; }, 50);
        EXPECT_FALSE(showsRed(view)) << c.name;
        EXPECT_TRUE(view.shownImages().isEmpty()) << c.name;
    }
    // The list is shared by all four cases, so one check after the loop covers them together.
    EXPECT_TRUE(asked.isEmpty()) << "only web addresses go to the loader";
}

TEST_F(RichTextViewTest, APictureOverTheCapIsNotShown)
{
    const QUrl url(QStringLiteral("https://images.example/big.png"));
    // A decoder reads the picture and ignores what follows it; the cap counts every byte.
    answers.insert(url, redPng() + QByteArray(2000, '\0'));
    // For a picture of n bytes the cap is n + 1000 and the answer n + 2000. The picture alone
    // would fit, but the answer is 1000 bytes over, and since the test loader returns everything,
    // the view itself has to refuse it.
    RichTextView view(services(redPng().size() + 1000));
    view.setHtml(QStringLiteral("<img src=\"https://images.example/big.png\">"));
    show(view);
    // Without a request made first, the missing picture below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return asked.contains(url); }));
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(view.shownImages().isEmpty());
    EXPECT_FALSE(showsRed(view));
}

TEST_F(RichTextViewTest, OnlyWebLinksOpenAndOnlyThroughTheLauncher)
{
    RichTextView view(services());
    view.setHtml(QStringLiteral("<p><a href=\"javascript:alert(1)\">script</a></p>"
                                "<p><a href=\"file:///etc/passwd\">local</a></p>"
                                "<p><a href=\"https://shop.example/plan\">shop</a></p>"));
    show(view);
    for (const char* word : {"script", "local", "shop"}) {
        QTextCursor at = view.document()->find(QString::fromLatin1(word));
        ASSERT_FALSE(at.isNull()) << word;
        // find() leaves the word selected. Setting the position drops the selection and puts the
        // cursor after the first letter, so the click lands inside the link and not on its edge.
        at.setPosition(at.selectionStart() + 1);
        // cursorRect() is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the view.
        const QPoint point = view.cursorRect(at).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example/plan"))});
}

// Reserves the full length up front, so even 50,000 repeats are appended without growing the
// string again. Zero times gives an empty string.
QString repeated(const QString& unit, int times)
{
    QString out;
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

// For example, nested("(", ")", 2, "x") gives ((x)).
QString nested(const QString& open, const QString& close, int depth, const QString& inner)
{
    return repeated(open, depth) + inner + repeated(close, depth);
}

TEST_F(RichTextViewTest, TextBeyondWhatRendersInAMomentIsShownAsItsPlainText)
{
    struct Case {
        const char* name;
        QString text;
        bool markdown = false;
        QString shown;  ///< the plain text expected, when short
    };
    // 26 characters a paragraph make 52,000 in all. The text is flat and has one run per
    // paragraph, so neither nesting nor runs can be what turns it plain.
    const QString paragraphs = repeated(QStringLiteral("<p>Line of the notice.</p>"), 2000);
    // The cases go too far in different ways: depth, runs in one paragraph, or sheer size. Length
    // alone is not the measure, as 40 nested elements around a single letter already count as too
    // much. Closing tags are not needed either: 100 opened bold tags are enough.
    const Case cases[] = {
        {"50,000 nested blocks",
            nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 50000, QStringLiteral("deep")), false,
            QStringLiteral("deep")},
        {"a short text nested 40 deep",
            nested(QStringLiteral("<span>"), QStringLiteral("</span>"), 40, QStringLiteral("x")), false,
            QStringLiteral("x")},
        {"bold opened 100 times", repeated(QStringLiteral("<b>"), 100) + QStringLiteral("x"), false,
            QStringLiteral("x")},
        {"unknown elements nested", nested(QStringLiteral("<zz>"), QStringLiteral("</zz>"), 40, QStringLiteral("x")),
            false, QStringLiteral("x")},
        {"tables nested four deep",
            nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 4, QStringLiteral("cell")),
            false, QStringLiteral("cell")},
        {"600 runs in one paragraph", QStringLiteral("<p>") + repeated(QStringLiteral("<b>a</b>b"), 600), false, {}},
        {"runs over paragraphs that a style sheet joins",
            QStringLiteral("<style>p { display: inline }</style>") + repeated(QStringLiteral("<p><b>a</b>b"), 600),
            false, {}},
        {"over the size", paragraphs, false, {}},
        {"100,000 marks of Markdown", QString(100000, QLatin1Char('*')), true, {}},
        {"Markdown emphasis 1,000 times in a paragraph", repeated(QStringLiteral("*a"), 1000), true, {}},
        {"Markdown links in a paragraph", repeated(QStringLiteral("www.a.example "), 600), true, {}},
        {"Markdown lists nested 40 deep", repeated(QStringLiteral("* "), 40) + QStringLiteral("x"), true, {}},
        {"Markdown holding nested tables",
            nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 8, QStringLiteral("cell")),
            true, {}},
    };
    for (const Case& c : cases) {
        RichTextView view(services());
        if (c.markdown) {
            view.setMarkdown(c.text);
        } else {
            view.setHtml(c.text);
        }
        EXPECT_TRUE(view.isShownPlain()) << c.name;
        // Plain text is one paragraph per line: nothing of the markup reached the document.
        EXPECT_EQ(view.document()->blockCount(), view.toPlainText().count(QLatin1Char('\n')) + 1) << c.name;
        // An empty document has one block and no line break, so it would pass the check above;
        // this makes sure the words are still there.
        EXPECT_FALSE(view.toPlainText().isEmpty()) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(view.toPlainText(), c.shown) << c.name;
        }
    }
}

TEST_F(RichTextViewTest, AnOrdinaryNoticeIsRenderedRichAndAfterAPlainOneToo)
{
    // The limits must leave room for a notice like this: a table within a table, 60 list items,
    // and 200 paragraphs of five runs each, about 11,800 characters for the paragraphs alone.
    const QString html =
        QStringLiteral("<h2>Maintenance</h2><p>Tonight at <b>ten</b>, see <a href=\"https://a.example/\">the "
                       "page</a>.</p><table><tr><td>Plan</td><td><table><tr><td>inner</td></tr></table>"
                       "</td></tr></table><ul>") +
        repeated(QStringLiteral("<li><b>Item</b> with <i>words</i></li>"), 60) + QStringLiteral("</ul>") +
        repeated(QStringLiteral("<p>A paragraph with <b>bold</b> and <i>italic</i> runs.</p>"), 200);
    const QString markdown = QStringLiteral("# Tonight\n\nAt **ten**, see [the page](https://a.example/).\n\n") +
        repeated(QStringLiteral("- item with *words*\n"), 40) + QStringLiteral("\n> quoted\n");
    RichTextView view(services());
    // Puts the view into its plain state first, so the next call has to bring it back to rich text
    // and not merely start out rich.
    view.setHtml(repeated(QStringLiteral("<b>"), 100));
    ASSERT_TRUE(view.isShownPlain());
    view.setHtml(html);
    EXPECT_FALSE(view.isShownPlain());
    EXPECT_FALSE(view.toPlainText().contains(QLatin1Char('<')));
    QTextCursor bold = view.document()->find(QStringLiteral("ten"));
    ASSERT_FALSE(bold.isNull());
    // charFormat() describes the character before the cursor, which after a find is the last
    // letter of the match.
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    view.setMarkdown(markdown);
    EXPECT_FALSE(view.isShownPlain());
    bold = view.document()->find(QStringLiteral("ten"));
    ASSERT_FALSE(bold.isNull());
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    // Asterisks left in the text would mean that the Markdown source was shown instead of being
    // rendered.
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("**")));
}

TEST(RichTextViewPlainTextTest, HtmlLosesItsMarkupAndKeepsItsWords)
{
    // Paragraph ends and line breaks become newlines, table cells are parted by a space, and the
    // spaces around a dropped comment shrink to one. Styles and scripts go with their contents.
    // Character numbers 0x41 and 66 give A and B, while a lone less-than sign, an unknown entity
    // and character number 0 stay as written.
    const struct {
        QString html;
        QString text;
    } cases[] = {
        {QStringLiteral("<p>a &amp; b</p><p>c&#x41;&#66;&lt;</p>"), QStringLiteral("a & b\ncAB<")},
        {QStringLiteral("<style>p { color: red }</style><script>x()</script><p>shown</p>"), QStringLiteral("shown")},
        {QStringLiteral("one<br>two <!-- note --> three"), QStringLiteral("one\ntwo three")},
        {QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"), QStringLiteral("a b")},
        {QStringLiteral("1 < 2 &unknown; &#0;"), QStringLiteral("1 < 2 &unknown; &#0;")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RichTextView::htmlPlainText(c.html), c.text) << c.html.toStdString();
    }
}

}  // namespace
}  // namespace veskar
