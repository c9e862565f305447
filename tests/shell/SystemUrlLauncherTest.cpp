/*
 * Checks which links the launcher passes on to the desktop. Handlers registered for five schemes
 * catch what would have been opened, so the launcher's return value can be compared with what
 * really arrived.
 */
#include "shell/SystemUrlLauncher.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace veskar {
namespace {

/// Stands in for the browser: records what the desktop would have opened.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Found by its name through the meta-object, so it has to stay a slot of a Q_OBJECT class.
    void open(const QUrl& url) { opened.append(url); }
};

TEST(SystemUrlLauncher, HandsOnlyWebLinksToTheDesktop)
{
    LinkCatcher catcher;
    // Refused schemes get a handler too; otherwise a link wrongly let through would go unnoticed
    // by the catcher.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/help", true},
        {"http://127.0.0.1:8080/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/a", false},
        {"javascript:alert(1)", false},
        {"https://", false},
    };
    SystemUrlLauncher launcher;
    for (const auto& c : cases) {
        catcher.opened.clear();
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(launcher.launch(url), c.opened) << c.url;
        EXPECT_EQ(catcher.opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{}) << c.url;
    }
    // The handlers are global to the process and point at the local catcher, so they must go
    // before it does.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

}  // namespace
}  // namespace veskar

#include "SystemUrlLauncherTest.moc"
