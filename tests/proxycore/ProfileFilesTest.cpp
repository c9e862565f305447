/*
 * Runs ProfileFiles through downloading, checking and saving profiles, with a temporary folder, a
 * stub server, a fake clock and a fake host around it. A text reaches the disk after two gates: it
 * has to be UTF-8, and the fixture's validate, which plays the core's part, has to return an empty
 * message. The tests look at the returned profile, the file on disk, the texts that validate saw
 * and the host's log lines. The last test needs no fixture and covers the reading of file names
 * from a Content-Disposition header.
 */
#include "proxycore/ProfileFiles.h"
#include "base/AppPath.h"
#include "base/DownloadClient.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/StubHttpServer.h"
#include "model/FailureText.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

class ProfileFilesTest : public ::testing::Test {
protected:
    // The 3 in the settings is the number of attempts for an update, which the tests below count
    // in requests and in validated texts.
    ProfileFilesTest()
        : paths(sources()), download([] { return QStringLiteral("ua"); }, {2s, 2s}),
          files(
              paths, [this](QString text) { return validate(std::move(text)); }, download, clock, &host,
              ProfileFiles::Settings{3, {1ms, 2ms}, QStringLiteral("Subscription update failed")})
    { }
    AppPath::Sources sources() const
    {
        AppPath::Sources s;
        s.appSupportDir = dir.path();
        return s;
    }
    // The core's check: "bad" in the text is refused with the core's message.
    QCoro::Task<QString> validate(QString text)
    {
        // The text is recorded before the wait, so validated shows the order in which checks
        // start. The delay is read at that moment too, and a later change of validateDelay does
        // not touch a check that is already waiting.
        validated.append(text);
        co_await QCoro::sleepFor(validateDelay);
        co_return text.contains(QStringLiteral("bad")) ? QStringLiteral("yaml: line 1: bad") : QString();
    }
    QByteArray fileContent(const QString& id) const
    {
        // The marker keeps a missing file apart from an empty one, which reads as an empty array.
        QFile f(paths.getProfilePath(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString url(const StubHttpServer& s) const { return QStringLiteral("http://127.0.0.1:%1/sub").arg(s.port()); }
    static Profile profile(const QString& id, std::optional<QString> label = std::nullopt, QString url = {})
    {
        Profile p;
        p.id = id;
        p.label = std::move(label);
        p.url = std::move(url);
        p.selectedMap.insert(QStringLiteral("GLOBAL"), QStringLiteral("Auto"));
        return p;
    }

    // The order matters: dir has to exist before paths reads its folder, and files comes last
    // because it is built from the members above.
    QTemporaryDir dir;
    FakeClock clock;
    FakeCoreHost host;
    AppPath paths;
    DownloadClient download;
    QStringList validated;
    std::chrono::milliseconds validateDelay{0};
    ProfileFiles files;
};

TEST_F(ProfileFilesTest, DownloadTakesLabelAndUsageFromTheHeadersAfterFailedAttempts)
{
    int calls = 0;
    StubHttpServer server([&](const auto&) {
        // The first two requests get a 503 and the third the profile, which just fits the 3
        // attempts of the settings. The counter is not reset, so the later updates from this
        // server succeed at the first try.
        if (++calls < 3) {
            return StubReply{503, {}, "busy", StubReply::Mode::cut};
        }
        return StubReply{200,
            {{"Subscription-Userinfo", "upload=1; download=2; total=30; expire=4"},
                {"Content-Disposition", "attachment; filename*=UTF-8''My%20Sub.yaml"}},
            "proxies: [节点]\n", StubReply::Mode::cut};
    });
    const Profile before = profile(QStringLiteral("p1"), std::nullopt, url(server));
    const Profile refreshed = awaitTask(files.update(before));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(refreshed.label, QStringLiteral("My Sub.yaml"));
    ASSERT_TRUE(refreshed.subscriptionInfo.has_value());
    EXPECT_EQ(refreshed.subscriptionInfo->total, 30);
    EXPECT_EQ(refreshed.lastUpdateDate, clock.now());
    // Only the label, the usage and the update time change.
    Profile::Changes back;
    back.label = std::nullopt;
    back.subscriptionInfo = std::nullopt;
    back.lastUpdateDate = std::nullopt;
    EXPECT_EQ(refreshed.copyWith(back), before);
    EXPECT_EQ(fileContent(QStringLiteral("p1")), QByteArray("proxies: [节点]\n"));
    EXPECT_EQ(host.logs.filter(QStringLiteral("订阅更新失败")).size(), 2);
    EXPECT_EQ(host.logs.filter(QStringLiteral("尝试更新订阅配置")).size(), 3);
    EXPECT_TRUE(host.logs.last().contains(QStringLiteral("订阅配置更新成功")));

    // A profile with a label keeps it; without label or header the id is the label.
    EXPECT_EQ(awaitTask(files.update(profile(QStringLiteral("p2"), QStringLiteral("Mine"), url(server)))).label,
        QStringLiteral("Mine"));
    // An empty label is a label too: it stays as given.
    EXPECT_EQ(awaitTask(files.update(profile(QStringLiteral("p4"), QString(), url(server)))).label, QString());
    StubHttpServer bare([](const auto&) { return StubReply{200, {}, "a: 1\n", StubReply::Mode::cut}; });
    const Profile plain = awaitTask(files.update(profile(QStringLiteral("p3"), std::nullopt, url(bare))));
    EXPECT_EQ(plain.label, QStringLiteral("p3"));
    // Without the usage header the profile gets a default SubscriptionInfo, not an absent one.
    EXPECT_EQ(plain.subscriptionInfo, SubscriptionInfo{});
}

TEST_F(ProfileFilesTest, RejectedProfileWritesNothingAndKeepsTheOldFile)
{
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "bad: yes\n", StubReply::Mode::cut}; });
    // A refusal by validate is tried again like a failed download, so three texts are validated.
    // The error of the refusal is what the caller gets in the end.
    EXPECT_THROW(awaitTask(files.update(profile(QStringLiteral("p"), std::nullopt, url(server)))),
        ProfileRejectedError);
    EXPECT_EQ(validated.size(), 3);
    EXPECT_EQ(fileContent(QStringLiteral("p")), QByteArray("<missing>"));
    EXPECT_EQ(host.logs.filter(QStringLiteral("yaml: line 1: bad")).size(), 3);

    const Profile saved = awaitTask(files.saveFile(profile(QStringLiteral("p")), "good: 1\n"));
    EXPECT_EQ(saved.lastUpdateDate, clock.now());
    EXPECT_EQ(saved.selectedMap, profile(QStringLiteral("p")).selectedMap);
    EXPECT_THROW(awaitTask(files.saveFile(profile(QStringLiteral("p")), "bad\n")), ProfileRejectedError);
    EXPECT_THROW(awaitTask(files.saveFile(profile(QStringLiteral("p")), QByteArray("\xff\xfe", 2))),
        std::runtime_error);
    EXPECT_EQ(fileContent(QStringLiteral("p")), QByteArray("good: 1\n"));
    // An empty text is still checked by the core.
    validated.clear();
    awaitTask(files.saveFile(profile(QStringLiteral("e")), QByteArray()));
    EXPECT_EQ(validated, QStringList{QString()});
}

TEST_F(ProfileFilesTest, BytesThatAreNotUtf8AreRefusedAndWriteNothing)
{
    awaitTask(files.saveFile(profile(QStringLiteral("p")), "good: 1\n"));
    validated.clear();
    // Four ways to be invalid: E9 opens a three-byte sequence but a line feed follows; E2 82 lacks
    // its third byte; C0 AF is an overlong form of the slash, 2F; ED A0 80 would decode to the
    // surrogate D800.
    const QByteArray cases[] = {
        QByteArray("a: caf\xe9\n"),
        QByteArray("a: 1\n# \xe2\x82"),  // cut off at the end
        QByteArray("a: \xc0\xaf\n"),
        QByteArray("a: \xed\xa0\x80\n"),
    };
    for (const QByteArray& bytes : cases) {
        try {
            awaitTask(files.saveFile(profile(QStringLiteral("p")), bytes));
            // Reached when the save went through, which is the failure here. A plain EXPECT_THROW
            // would not give access to the key and the text checked below.
            ADD_FAILURE() << "saved: " << bytes.toHex().constData();
        } catch (const CataloguedFailure& e) {
            // Shown in the user's language; the diagnostic stays for the log.
            EXPECT_EQ(e.key(), QStringLiteral("failureProfileNotUtf8"));
            EXPECT_STREQ(e.what(), "The profile is not valid UTF-8 text") << bytes.toHex().constData();
        }
    }
    EXPECT_TRUE(validated.isEmpty()) << "the core never sees a text with replaced bytes";
    EXPECT_EQ(fileContent(QStringLiteral("p")), QByteArray("good: 1\n"));
}

TEST_F(ProfileFilesTest, ReadingCreatesNothingAndAnEmptyFileIsMissing)
{
    EXPECT_FALSE(files.check(QStringLiteral("p")));
    EXPECT_FALSE(files.profileLastModified(QStringLiteral("p")).has_value());
    EXPECT_FALSE(QFile::exists(files.getFile(QStringLiteral("p"))));
    QDir().mkpath(paths.profilesPath());
    QFile empty(files.getFile(QStringLiteral("p")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A file of zero bytes counts as missing for check, yet it does have a modification time.
    EXPECT_FALSE(files.check(QStringLiteral("p")));
    EXPECT_TRUE(files.profileLastModified(QStringLiteral("p")).has_value());

    // An empty file with an address is downloaded; a file profile is left alone.
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "x: 1\n", StubReply::Mode::cut}; });
    awaitTask(files.checkAndUpdate(profile(QStringLiteral("p"), std::nullopt, url(server))));
    EXPECT_EQ(fileContent(QStringLiteral("p")), QByteArray("x: 1\n"));
    awaitTask(files.checkAndUpdate(profile(QStringLiteral("p"), std::nullopt, url(server))));
    awaitTask(files.checkAndUpdate(profile(QStringLiteral("f"))));
    // Of the three calls one asks the server: the second finds the file filled by the first, and
    // profile f has no address.
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(ProfileFilesTest, IdsOutsideTheProfilesFolderAreRefusedBeforeAnyWrite)
{
    // The id would name core.yaml one level above the profiles folder. validated stays empty, so
    // the id is refused before the check as well as before the write.
    EXPECT_THROW(awaitTask(files.saveFile(profile(QStringLiteral("../core")), "a: 1\n")), std::invalid_argument);
    EXPECT_TRUE(validated.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("core.yaml"))));
}

TEST_F(ProfileFilesTest, TwoSavesOfOneProfileRunOneAfterTheOther)
{
    validateDelay = 20ms;
    // A QCoro task starts running when it is called, so both saves are under way before the first
    // is awaited. The first one's check waits 20 ms and the second's not at all; without the
    // ordering by profile, first: 1 could be written last.
    auto first = files.saveFile(profile(QStringLiteral("p")), "first: 1\n");
    validateDelay = 0ms;
    auto second = files.saveFile(profile(QStringLiteral("p")), "second: 2\n");
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    // The later save is written last even though its check finished first.
    EXPECT_EQ(fileContent(QStringLiteral("p")), QByteArray("second: 2\n"));
    EXPECT_EQ(validated, (QStringList{QStringLiteral("first: 1\n"), QStringLiteral("second: 2\n")}));
}

TEST(ProfileFileNames, ContentDisposition)
{
    struct Case {
        const char* header;
        std::optional<QString> name;
    };
    // Percent escapes are decoded as UTF-8 bytes: %C3%A9 becomes one é, and the six escapes of the
    // third row two characters. The en between the quotes is a language tag and does not enter the
    // name. In the last row the name is found inside xfilename, so it need not stand at the start
    // of a parameter.
    for (const auto& c : {Case{"attachment; filename=\"a b.yaml\"", QStringLiteral("a b.yaml")},
             Case{"attachment; filename=plain.yaml", QStringLiteral("plain.yaml")},
             Case{"attachment; filename*=UTF-8''%E8%AE%A2%E9%98%85", QString::fromUtf8("订阅")},
             Case{"attachment", std::nullopt}, Case{"", std::nullopt},
             // Names and the equals sign in any case and spacing; the extended form wins over
             // the plain one wherever it stands.
             Case{"attachment; FileName = \"x.yaml\"", QStringLiteral("x.yaml")},
             Case{"attachment; filename=plain.yaml; FILENAME*= utf-8'en'%C3%A9.yaml", QString::fromUtf8("é.yaml")},
             Case{"attachment; filename=a.yaml ; size=3", QStringLiteral("a.yaml")},
             // An extended value without both quotes or without a value is not one: the plain
             // parameter is taken.
             Case{"attachment; filename*=UTF-8%E8; filename=b.yaml", QStringLiteral("b.yaml")},
             Case{"attachment; filename*=UTF-8''; filename=c.yaml", QStringLiteral("c.yaml")},
             // An unclosed quote belongs to a bare value.
             Case{"attachment; filename=\"open.yaml", QStringLiteral("\"open.yaml")},
             // A parameter with nothing after the equals sign is skipped; one with only spaces
             // or an empty quoted value is the first parameter and names nothing.
             Case{"attachment; filename=; filename=e.yaml", QStringLiteral("e.yaml")},
             Case{"attachment; filename= ; filename=f.yaml", std::nullopt},
             Case{"attachment; filename=\"\"; filename=g.yaml", std::nullopt},
             Case{"attachment; filename", std::nullopt}, Case{"attachment; filename=", std::nullopt},
             Case{"attachment; xfilename=h.yaml", QStringLiteral("h.yaml")}}) {
        EXPECT_EQ(ProfileFiles::fileNameForDisposition(QString::fromUtf8(c.header)), c.name) << c.header;
    }
    // No header at all gives the same result as a header without a name.
    EXPECT_FALSE(ProfileFiles::fileNameForDisposition(std::nullopt).has_value());
}

}  // namespace
}  // namespace veskar
