#include "widgets/RichTextView.h"
#include "TestSupport.h"
#include "state/UrlLauncher.h"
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

const QColor kRed(0xFF, 0x00, 0x00);

class RecordingLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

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
    RichTextView::Services services(qint64 cap = 64 * 1024)
    {
        RichTextView::Services s;
        s.links = &launcher;
        s.maxImageBytes = cap;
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
    EXPECT_EQ(askedCap, 4096);
    EXPECT_TRUE(showsRed(view));
}

TEST_F(RichTextViewTest, APictureFromAnywhereButTheWebIsNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("red.png"));
    {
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
        waitUntil([] { return false; }, 50);
        EXPECT_FALSE(showsRed(view)) << c.name;
        EXPECT_TRUE(view.shownImages().isEmpty()) << c.name;
    }
    EXPECT_TRUE(asked.isEmpty()) << "only web addresses go to the loader";
}

TEST_F(RichTextViewTest, APictureOverTheCapIsNotShown)
{
    const QUrl url(QStringLiteral("https://images.example/big.png"));
    // A decoder reads the picture and ignores what follows it; the cap counts every byte.
    answers.insert(url, redPng() + QByteArray(2000, '\0'));
    RichTextView view(services(redPng().size() + 1000));
    view.setHtml(QStringLiteral("<img src=\"https://images.example/big.png\">"));
    show(view);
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
        at.setPosition(at.selectionStart() + 1);
        const QPoint point = view.cursorRect(at).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example/plan"))});
}

}  // namespace
}  // namespace veskar
