/*
 * Follows an update check from the address of the release document to the page that is opened in
 * the end. UpdateCheck asks an UpdateSource for the address and the document, compares its version
 * with that of the application, and talks to the user through UpdatePrompts. Both are replaced by
 * fakes that answer from fields and record what was asked of them, so no network or window is
 * involved. The first tests cover the helpers for versions, notes and links, and the later ones
 * cover the check, its dialogs and the quiet check at start-up.
 */
#include "control/UpdateCheck.h"
#include "control/ReleaseVersion.h"
#include "control/UpdatePrompts.h"
#include "control/UpdateSource.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeLoadingIndicator.h"
#include "model/ReleaseDocument.h"
#include "support/StateFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

/// A remote configuration and release documents by address.
class FakeUpdateSource final : public UpdateSource {
public:
    std::optional<Links> loadedLinks() const override { return loaded; }
    QCoro::Task<Links> fetchLinks(std::chrono::milliseconds) override
    {
        // Counted before the possible failure, so a fetch that fails is recorded too.
        ++fetches;
        if (!fetched) {
            // Thrown inside a coroutine, so the error reaches the caller when the task is awaited
            // and not at the call itself.
            throw std::runtime_error("no configuration");
        }
        co_return Links(*fetched);
    }
    QCoro::Task<std::optional<OrderedJson>> fetchRelease(const QString& url) override
    {
        // Recorded for unknown addresses as well, so an empty list proves that no document was
        // requested.
        asked.append(url);
        const auto it = releases.find(url);
        co_return it == releases.end() ? std::nullopt : std::optional(it->second);
    }

    std::optional<Links> loaded;
    // Empty means that the configuration cannot be fetched, unlike a configuration whose address
    // is blank.
    std::optional<Links> fetched;
    std::map<QString, OrderedJson> releases;
    QStringList asked;
    int fetches = 0;
};

// Stands in for the user and the desktop. Dialogs are answered at once with the preset answer, and
// what would have been shown or opened is kept as text for the test to compare.
class FakeUpdatePrompts final : public UpdatePrompts {
public:
    QCoro::Task<std::optional<bool>> showMessage(const QString& title, const QString& message, bool,
        const QString& confirmText) override
    {
        messages.append(title + QStringLiteral(": ") + message);
        confirmTexts.append(confirmText);
        co_return answer;
    }
    void showSnackbar(const QString& text, std::chrono::milliseconds duration) override
    {
        // Text and duration are joined into one string, so a 3 second message ends in "3000".
        snackbars.append(text + QStringLiteral(" ") + QString::number(duration.count()));
    }
    bool openExternal(const QUrl& url) override
    {
        // Noted before the outcome is returned, so refused attempts are listed in the order in
        // which they were tried.
        opened.append(url.toString());
        return opens;
    }

    // True confirms the dialog, false declines it, and an empty value stands for a dialog that
    // ends without a choice.
    std::optional<bool> answer = true;
    bool opens = true;
    QStringList messages;
    QStringList confirmTexts;
    QStringList snackbars;
    QStringList opened;
};

const QString kUpdateUrl = QStringLiteral("https://updates.example/app/release.json");
const QString kMakerPage = QStringLiteral("https://www.maker.example");

struct UpdateCheckTest : testing::Test {
    // The second link has no scheme on purpose: the expected page carries https, which the check
    // has to add.
    UpdateCheckTest() { source.loaded = UpdateSource::Links{kUpdateUrl, QStringLiteral("www.maker.example")}; }

    // Files the document under the address the loaded configuration points to, replacing the one
    // before. The text must be valid JSON, since parse throws otherwise.
    void release(const char* document) { source.releases[kUpdateUrl] = OrderedJson::parse(document); }

    StateFixture f;  // the application's version is 1.2.3
    FakeUpdateSource source;
    FakeUpdatePrompts prompts;
    FakeLoadingIndicator loading;
    // Built from the members above, so it must stay last.
    UpdateCheck check{f.state, source, prompts, &loading};
};

TEST(UpdateCheckVersions, NumericComparison)
{
    // Parts are compared as numbers, which puts 1.0.10 after 1.0.9. Missing parts count as 0, so
    // 1.2 equals 1.2.0. The number after the plus breaks a tie, with none counting as 0. A fourth
    // part is left out of the comparison.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.0.5", "1.0.5", 0},
        {"1.0.10", "1.0.9", 1},
        {"1.2", "1.2.0", 0},
        {"1", "1.0.0", 0},
        {"1.2.3+5", "1.2.3+4", 1},
        {"1.2.3", "1.2.3+1", -1},
        {"2.0.0", "10.0.0", -1},
        {"1.2.3.9", "1.2.3", 0},
        {"0.9.9", "1.0.0", -1},
    };
    for (const auto& c : cases) {
        const int result = ReleaseVersion::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces the result to -1, 0 or 1, because its sign is what matters and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateCheckVersions, TextsThatAreNotVersionsFail)
{
    // Covers suffixes, empty parts, letters, a negative number and a leading blank. Blanks have to
    // be trimmed before the comparison, which refuses them.
    for (const char* bad : {"1.2.3-beta", "", "a.b.c", "1..2", "1.2+x", "1.-2", " 1.2"}) {
        EXPECT_THROW(ReleaseVersion::compare(QString::fromUtf8(bad), QStringLiteral("1.0.0")), std::invalid_argument)
            << bad;
    }
}

TEST(UpdateCheckVersions, ReleaseBodyNormalisation)
{
    // A dash followed by a blank separates the entries, even in the middle of a line, and text
    // before the first one is dropped: "fix a - b" leaves "b". Without such a dash the text is
    // split into lines, trimmed, and blank lines go. If nothing is left, the fallback is the
    // single line.
    const struct {
        const char* body;
        QStringList lines;
    } cases[] = {
        {"- first\n- second", {u"first"_s, u"second"_s}},
        {"  one  \n\n two\n", {u"one"_s, u"two"_s}},
        {"a single line", {u"a single line"_s}},
        {"fix a - b", {u"b"_s}},
        {"-   spaced", {u"spaced"_s}},
        {"", {u"fallback"_s}},
        {"-no blank\nnext", {u"-no blank"_s, u"next"_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReleaseVersion::notesLines(QString::fromUtf8(c.body), QStringLiteral("fallback")), c.lines) << c.body;
    }
}

TEST(UpdateCheckLinks, AddressesAreMadeAbsolute)
{
    const std::optional<QUrl> base = QUrl(kUpdateUrl);
    // With a base, a leading slash resolves from the host and a bare name from the folder of the
    // release document. Without one, text that looks like a host gets https, and anything else
    // without a scheme gives no address. An address that has a scheme keeps it, even javascript.
    // Which schemes may be opened is decided later, when a link is about to be opened.
    const struct {
        const char* text;
        bool withBase;
        std::optional<QString> url;
    } cases[] = {
        {"/files/setup.exe", true, QStringLiteral("https://updates.example/files/setup.exe")},
        {"setup.exe", true, QStringLiteral("https://updates.example/app/setup.exe")},
        {"www.maker.example/download", false, QStringLiteral("https://www.maker.example/download")},
        {"maker.example/dl", false, QStringLiteral("https://maker.example/dl")},
        {"https://cdn.example/a.exe", true, QStringLiteral("https://cdn.example/a.exe")},
        {"  ", true, std::nullopt},
        {"no scheme here", false, std::nullopt},
        {"/files/setup.exe", false, std::nullopt},
        {"javascript:alert(1)", true, QStringLiteral("javascript:alert(1)")},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url =
            UpdateCheck::normalizeExternalUri(QString::fromUtf8(c.text), c.withBase ? base : std::nullopt);
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.url) << c.text;
    }
    EXPECT_EQ(UpdateCheck::normalizeExternalUri(std::nullopt), std::nullopt);
}

TEST(UpdateCheckLinks, OnlyADocumentNamingAReleaseIsOne)
{
    // A version or a tag name is enough, at the top level or under the windows platform. A version
    // under linux does not count, nor does a null one, and the document has to be an object.
    const std::pair<const char*, bool> cases[] = {
        {R"({"version":"1.0.0"})", true},
        {R"({"tag_name":"v1"})", true},
        {R"({"platforms":{"windows":{"version":"2.0.0"}}})", true},
        {R"({"platforms":{"linux":{"version":"2.0.0"}}})", false},
        {R"({"version":null,"body":"x"})", false},
        {R"({"message":"Not Found"})", false},
        {R"(["1.0.0"])", false},
        {R"("1.0.0")", false},
    };
    for (const auto& [text, release] : cases) {
        EXPECT_EQ(isReleaseDocument(OrderedJson::parse(text)), release) << text;
    }
    // A discarded value is what the JSON library returns for text it could not parse when
    // exceptions are turned off.
    EXPECT_FALSE(isReleaseDocument(OrderedJson(OrderedJson::value_t::discarded)));
}

TEST_F(UpdateCheckTest, CheckResults)
{
    // Measured against 1.2.3. As text 1.2.10 would sort before it, but as numbers it is newer. A
    // null version gives way to the tag, and a JSON number is read like text. A version that
    // cannot be compared ends as failed and not as up to date.
    const struct {
        const char* what;
        std::optional<const char*> document;
        UpdateCheckStatus status;
    } cases[] = {
        {"same version with a v", R"({"version":"v1.2.3"})", UpdateCheckStatus::upToDate},
        {"older", R"({"version":"1.2.2"})", UpdateCheckStatus::upToDate},
        {"numerically newer", R"({"version":"1.2.10"})", UpdateCheckStatus::updateAvailable},
        {"tag only", R"({"tag_name":"v2.0.0"})", UpdateCheckStatus::updateAvailable},
        {"null version, tag", R"({"version":null,"tag_name":"1.3"})", UpdateCheckStatus::updateAvailable},
        {"number version", R"({"version":2})", UpdateCheckStatus::updateAvailable},
        {"pre-release", R"({"version":"1.2.4-beta"})", UpdateCheckStatus::failed},
        {"empty version", R"({"version":"  "})", UpdateCheckStatus::failed},
        {"no version", R"({"body":"notes"})", UpdateCheckStatus::failed},
        {"not an object", R"([1,2])", UpdateCheckStatus::failed},
        {"no release document", std::nullopt, UpdateCheckStatus::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the document of the previous row, so the row without one really finds nothing.
        source.releases.clear();
        if (c.document) {
            release(*c.document);
        }
        // The fake finds documents by the exact address, so this succeeds only if the blanks in
        // front are trimmed off first.
        EXPECT_EQ(awaitTask(check.checkForUpdate(QStringLiteral("  ") + kUpdateUrl)).status, c.status);
    }
    EXPECT_EQ(awaitTask(check.checkForUpdate(QStringLiteral(" "))).status, UpdateCheckStatus::failed);
}

TEST_F(UpdateCheckTest, ANewerReleaseIsCompleted)
{
    release(R"({"version":"2.0.0","changelog":"- faster"})");
    UpdateCheckResult r = awaitTask(check.checkForUpdate(kUpdateUrl));
    // Stops the test here, because the next lines dereference the release.
    ASSERT_TRUE(r.release);
    // The document has no tag, so one is made from the version with a v in front, and the
    // changelog takes the place of the missing body. In the second document the tag Spring is
    // kept, and a fixed sentence serves as the body.
    EXPECT_EQ((*r.release)["tag_name"], "v2.0.0");
    EXPECT_EQ((*r.release)["body"], "- faster");

    release(R"({"version":"2.0.0","tag_name":"Spring"})");
    r = awaitTask(check.checkForUpdate(kUpdateUrl));
    EXPECT_EQ((*r.release)["tag_name"], "Spring");
    EXPECT_EQ((*r.release)["body"], "A new version is available");
}

TEST_F(UpdateCheckTest, TheReleaseDialogShowsTheNotesAndOpensTheDownload)
{
    release(R"({"version":"2.0.0","body":"- faster\n- smaller","download_url":"/files/setup.exe"})");
    // Takes the whole path: address from the configuration, document from the source, dialog, and
    // then the link. The relative download address is resolved against the address of the release
    // document.
    awaitTask(check.checkUpdate());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], u"Discover the new version: v2.0.0 (Windows) \n\n- faster \n- smaller \n"_s);
    EXPECT_EQ(prompts.confirmTexts[0], u"Go to download"_s);
    EXPECT_EQ(prompts.opened, QStringList{u"https://updates.example/files/setup.exe"_s});
}

TEST_F(UpdateCheckTest, OnlyWebLinksAreOpened)
{
    // Web addresses go out as they are. For the other rows the maker page from the configuration
    // is opened in their place, so the user still reaches a download.
    const struct {
        const char* download;
        QStringList opened;
    } cases[] = {
        {"https://cdn.example/setup.exe", {u"https://cdn.example/setup.exe"_s}},
        {"http://cdn.example/setup.exe", {u"http://cdn.example/setup.exe"_s}},
        {"file:///C:/Windows/system32/calc.exe", {kMakerPage}},
        {"javascript:alert(1)", {kMakerPage}},
        {"ms-settings:privacy", {kMakerPage}},
        {"C:/setup.exe", {kMakerPage}},
        {"\\\\host\\share\\setup.exe", {kMakerPage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.download);
        prompts.opened.clear();
        OrderedJson doc{{"version", "2.0.0"}, {"download_url", c.download}};
        // Hands the document over directly, without asking the source for it.
        awaitTask(check.checkUpdateResultHandle(doc));
        EXPECT_EQ(prompts.opened, c.opened);
    }
}

TEST_F(UpdateCheckTest, WhenNothingOpensASnackbarSaysSo)
{
    // The maker page is not a web address here, so it is passed over. The order of attempts
    // becomes the download address, then a fixed page. Both are refused, and only then does the
    // snackbar appear, for 3000 ms.
    source.loaded = UpdateSource::Links{kUpdateUrl, QStringLiteral("ftp://maker.example")};
    prompts.opens = false;
    awaitTask(
        check.checkUpdateResultHandle(OrderedJson{{"version", "2.0.0"}, {"download_url", "https://cdn.example/a"}}));
    EXPECT_EQ(prompts.opened, (QStringList{u"https://cdn.example/a"_s, u"https://www.veskar.net/download"_s}));
    EXPECT_EQ(prompts.snackbars, QStringList{u"Unable to open link 3000"_s});
}

TEST_F(UpdateCheckTest, ACancelledDialogOpensNothing)
{
    // Declining and ending the dialog without a choice are treated alike.
    for (std::optional<bool> answer : {std::optional(false), std::optional<bool>()}) {
        prompts.answer = answer;
        awaitTask(check.checkUpdateResultHandle(OrderedJson{{"version", "2.0.0"}}));
        EXPECT_TRUE(prompts.opened.isEmpty());
    }
}

TEST_F(UpdateCheckTest, TheManualCheckTellsUpToDateFromFailed)
{
    // With the indicator mounted, its run counter shows that the manual check went through it
    // once.
    loading.mounted = true;
    release(R"({"version":"1.2.3"})");
    awaitTask(check.checkUpdate());
    EXPECT_EQ(prompts.messages,
        QStringList{u"Check for updates: The current application is already the latest version"_s});
    EXPECT_EQ(loading.runs, 1);

    // A reply that is not a release document is a failure, never "already the latest version".
    prompts.messages.clear();
    source.releases.clear();
    awaitTask(check.checkUpdate());
    ASSERT_EQ(prompts.messages.size(), 1);
    // Compares the beginning alone, so the wording after it may vary.
    EXPECT_TRUE(prompts.messages[0].startsWith(u"Check for updates: Failed to process update info"_s))
        << prompts.messages[0].toStdString();
}

TEST_F(UpdateCheckTest, TheAddressComesFromTheLoadedConfigurationOrIsFetchedAgain)
{
    EXPECT_EQ(awaitTask(check.resolveUpdateUrl()), kUpdateUrl);
    // A usable address in the loaded configuration is enough, and nothing is fetched.
    EXPECT_EQ(source.fetches, 0);

    // A blank address counts as none, so the configuration is fetched and the address in it is
    // trimmed.
    source.loaded = UpdateSource::Links{QStringLiteral("  "), {}};
    source.fetched = UpdateSource::Links{QStringLiteral(" https://other.example/r.json "), {}};
    EXPECT_EQ(awaitTask(check.resolveUpdateUrl()), QStringLiteral("https://other.example/r.json"));

    // Now the fetch itself throws. The error must not reach the caller, who gets an empty result
    // instead.
    source.loaded.reset();
    source.fetched.reset();
    EXPECT_EQ(awaitTask(check.resolveUpdateUrl()), std::nullopt);
}

TEST_F(UpdateCheckTest, TheStartUpCheckShowsOnlyANewerRelease)
{
    release(R"({"version":"1.2.3"})");
    // Neither an equal version nor a missing document may bring up a dialog, in contrast to the
    // manual check, which reports both.
    awaitTask(check.autoCheckUpdate());
    source.releases.clear();
    awaitTask(check.autoCheckUpdate());
    EXPECT_TRUE(prompts.messages.isEmpty());

    release(R"({"version":"9.0.0"})");
    awaitTask(check.autoCheckUpdate());
    EXPECT_EQ(prompts.messages.size(), 1);

    // The callback receives its own copy of the settings and returns it changed.
    f.providers->appSetting.update([](AppSettingProps a) -> std::optional<AppSettingProps> {
        a.autoCheckUpdate = false;
        return a;
    });
    // Clears the requests of the earlier checks, so the list shows whether the switched-off check
    // still asks for the document.
    source.asked.clear();
    awaitTask(check.autoCheckUpdate());
    EXPECT_TRUE(source.asked.isEmpty());
}

}  // namespace
}  // namespace veskar
