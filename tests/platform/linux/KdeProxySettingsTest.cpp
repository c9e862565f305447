/*
 * Checks that the KDE store reads and writes the proxy group of kioslaverc without harming the
 * rest of the file. Each test works on a file in its own temporary configuration folder. Written
 * files are compared as whole text where their form matters, because KDE and other tools read and
 * edit the same file. The reading tests cover the spellings found in such files, and the last test
 * covers a failed write and the hook that follows a successful one.
 */
#include "platform/linux/KdeProxySettings.h"
#include "../ProxySettingSamples.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

class KdeProxySettingsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.valid()); }
    QString file() const { return m_home.path(kFile); }
    // A failed assertion here leaves only this helper; the test that called it is marked as failed
    // but goes on.
    void writeFile(const QByteArray& content) const { ASSERT_TRUE(m_home.write(kFile, content)); }
    QByteArray content() const { return m_home.read(kFile); }

    const QString kFile = QStringLiteral("kioslaverc");
    TempConfigHome m_home;
};

TEST_F(KdeProxySettingsTest, WrittenSettingsReadBackUnchanged)
{
    for (const SystemProxySetting& s : samples::singleMode()) {
        // Each sample gets a new store over the file the previous one wrote, so the answer has to
        // come from the file and old values have to be replaced.
        KdeProxySettings store(file());
        ASSERT_TRUE(store.write(s));
        EXPECT_EQ(store.read(), s) << content().toStdString();
    }
}

TEST_F(KdeProxySettingsTest, WritesTheFormKdesOwnSettingsWrite)
{
    KdeProxySettings store(file());
    ASSERT_TRUE(store.write(SystemProxySetting::local(16780, {"localhost", "127.0.0.1"})));
    // Host and port are parted by a blank, not a colon, and keys without a value are still
    // written, so an old SOCKS server or script cannot linger.
    EXPECT_EQ(content(),
        "[Proxy Settings]\nProxyType=1\nhttpProxy=http://127.0.0.1 16780\nhttpsProxy=http://127.0.0.1 16780\n"
        "ftpProxy=http://127.0.0.1 16780\nsocksProxy=\nNoProxyFor=localhost,127.0.0.1\nProxy Config Script=\n");
}

TEST_F(KdeProxySettingsTest, KeepsEveryOtherLineOfTheFile)
{
    writeFile("[$Version]\nupdate_info=kioslave.upd:kf5\n\n"
              "[Proxy Settings]\n# the user's note\nAuthMode=0\nProxyType=0\nhttpProxy=http://old 1\n"
              "httpProxy=http://duplicate 2\nReversedException=false\n\n"
              "[Cookie Policy]\nCookieGlobalAdvice=Accept\n");
    KdeProxySettings store(file());
    ASSERT_TRUE(store.write(SystemProxySetting::local(16780, {})));
    // Known keys are replaced where they stand, so ProxyType stays below AuthMode, and the second
    // httpProxy line is dropped. Keys the group lacked go to its end, before the blank line that
    // parts it from the next group.
    EXPECT_EQ(content(),
        "[$Version]\nupdate_info=kioslave.upd:kf5\n\n"
        "[Proxy Settings]\n# the user's note\nAuthMode=0\nProxyType=1\nhttpProxy=http://127.0.0.1 16780\n"
        "ReversedException=false\nhttpsProxy=http://127.0.0.1 16780\nftpProxy=http://127.0.0.1 16780\n"
        "socksProxy=\nNoProxyFor=\nProxy Config Script=\n\n"
        "[Cookie Policy]\nCookieGlobalAdvice=Accept\n");
}

TEST_F(KdeProxySettingsTest, AddsTheGroupToAFileWithout)
{
    writeFile("[Cookie Policy]\nCookieGlobalAdvice=Accept\n");
    KdeProxySettings store(file());
    ASSERT_TRUE(store.write(SystemProxySetting{}));
    EXPECT_TRUE(content().startsWith("[Cookie Policy]\nCookieGlobalAdvice=Accept\n\n[Proxy Settings]\nProxyType=0\n"));
}

TEST_F(KdeProxySettingsTest, ReadsWhatKdeAndOtherToolsWrite)
{
    struct Case {
        const char* what;
        QByteArray group;
        bool useServers;
        std::string http;
        std::string socks;
        std::vector<std::string> bypass;
    };
    // In the escaped list, the doubled backslashes of the C++ literal leave a\\,b in the file. The
    // comma there belongs to the entry, which reads as "a,b", and the blank before .corp is
    // trimmed. With ProxyType=4 the servers are names of environment variables: the text is kept,
    // but no server counts as in use.
    const Case cases[] = {
        {"host and port apart", "ProxyType=1\nhttpProxy=http://proxy.corp 3128\n", true, "proxy.corp:3128", "", {}},
        {"host:port with scheme", "ProxyType=1\nhttpProxy=http://proxy.corp:3128/\n", true, "proxy.corp:3128", "", {}},
        {"host:port alone", "ProxyType=1\nhttpProxy=proxy.corp:3128\n", true, "proxy.corp:3128", "", {}},
        {"IPv6 host apart", "ProxyType=1\nsocksProxy=socks://[::1] 1080\n", true, "", "[::1]:1080", {}},
        {"environment variables", "ProxyType=4\nhttpProxy=HTTP_PROXY\n", false, "HTTP_PROXY", "", {}},
        {"escaped list", "ProxyType=0\nNoProxyFor=localhost, .corp,a\\\\,b\n", false, "", "",
            {"localhost", ".corp", "a,b"}},
        {"option on the key", "ProxyType[$e]=1\nhttpProxy=http://p 8\n", true, "p:8", "", {}},
        {"blanks around the equals sign", "ProxyType = 1\nhttpProxy = http://p 8\n", true, "p:8", "", {}},
    };
    for (const Case& c : cases) {
        // The group in front carries ProxyType=3, which would switch automatic detection on if the
        // reader ignored group names.
        writeFile("[Other]\nProxyType=3\n[Proxy Settings]\n" + c.group);
        const auto s = KdeProxySettings(file()).read();
        ASSERT_TRUE(s.has_value()) << c.what;
        EXPECT_EQ(s->useServers, c.useServers) << c.what;
        EXPECT_FALSE(s->autoDetect) << c.what;
        EXPECT_EQ(s->httpServer, c.http) << c.what;
        EXPECT_EQ(s->socksServer, c.socks) << c.what;
        EXPECT_EQ(s->bypass, c.bypass) << c.what;
    }
}

TEST_F(KdeProxySettingsTest, MissingFileIsNoProxy)
{
    // A missing file gives a setting with everything off, not an empty optional, which would mean
    // that the store could not be read.
    EXPECT_EQ(KdeProxySettings(file()).read(), SystemProxySetting{});
}

TEST_F(KdeProxySettingsTest, UnwritablePlaceIsReportedAndTheChangeHookNotRun)
{
    writeFile("[Proxy Settings]\nProxyType=0\n");
    int changes = 0;
    // The path treats the existing file as a folder, so the write fails whatever rights the user
    // running the tests has.
    KdeProxySettings blocked(file() + QStringLiteral("/kioslaverc"), [&] { ++changes; });
    EXPECT_FALSE(blocked.write(SystemProxySetting::local(16780, {})));
    EXPECT_EQ(changes, 0);

    KdeProxySettings store(file(), [&] { ++changes; });
    ASSERT_TRUE(store.write(SystemProxySetting::local(16780, {})));
    // Both stores share the counter, so the single change belongs to the successful write.
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace veskar
