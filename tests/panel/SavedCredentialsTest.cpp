/*
 * Checks how the account of the sign-in form is kept between runs and shown again. The static
 * rules afterLogin(), afterRegistration() and fillFor() decide what to store and what to show,
 * while save(), load() and forgetPassword() move it through a fake secret store and a real
 * preference file in a temporary directory. The address and the password belong in the secret
 * store, and the preference file must contain neither.
 */
#include "panel/SavedCredentials.h"
#include "control/Preferences.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeSecretStore.h"
#include "panel/ApiService.h"
#include "support/QtPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using Stored = SavedCredentials::Stored;
using Fill = SavedCredentials::Fill;

class SavedCredentialsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("shared_preferences.json")); }
    // Built on first use and then shared, so all SavedCredentials of one test work on the same
    // Preferences object and file.
    Preferences& prefs()
    {
        if (!m_prefs)
            m_prefs =
                std::make_unique<Preferences>(Preferences::Settings{path(), QStringLiteral("tolmir"), {}}, secrets);
        return *m_prefs;
    }
    // Gives a new object on each call, so a load() after a save() cannot be answered from fields
    // of the object that saved.
    SavedCredentials credentials() { return SavedCredentials(secrets, prefs()); }
    QByteArray preferenceFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
    // Declared after the directory and the secret store, so it is destroyed before both.
    std::unique_ptr<Preferences> m_prefs;
};

TEST_F(SavedCredentialsTest, ASignInKeepsWhatTheBoxesAskFor)
{
    const QString email = QStringLiteral("ann@mail.com");
    const QString password = QStringLiteral("s3cret-pass");
    // Stored takes the automatic sign-in switch before the remember switch, the reverse of the two
    // inputs in this table. The first row, remember false and autoLogin true, therefore ends in
    // true, false.
    const struct {
        const char* name;
        bool remember;
        bool autoLogin;
        Stored stored;
    } cases[] = {
        {"auto login", false, true, {email, password, true, false}},
        {"remember me", true, false, {email, QString(), false, true}},
        {"neither", false, false, {}},
    };
    for (const auto& c : cases) {
        // Start from a registration's entries, so each row shows what it overwrites.
        awaitTask(
            credentials().save(SavedCredentials::afterRegistration(QStringLiteral("old@x.io"), QStringLiteral("old"))));
        // Only automatic sign-in keeps the password. Remembering keeps the address alone, and with
        // neither box everything is emptied, including what the registration stored.
        const Stored wanted = SavedCredentials::afterLogin(email, password, c.remember, c.autoLogin);
        EXPECT_EQ(wanted, c.stored) << c.name;
        awaitTask(credentials().save(wanted));
        EXPECT_EQ(awaitTask(credentials().load()), c.stored) << c.name;
        // Empty texts leave no entry behind in the secret store.
        EXPECT_EQ(secrets.secrets.contains(preferenceKey(QStringLiteral("password"))), !c.stored.password.isEmpty())
            << c.name;
    }
}

TEST_F(SavedCredentialsTest, AddressAndPasswordNeverReachThePreferenceFile)
{
    awaitTask(credentials().save(
        SavedCredentials::afterRegistration(QStringLiteral("ann@mail.com"), QStringLiteral("pass-word-1"))));
    const QByteArray file = preferenceFile();
    // Shows that the file was really written. preferenceFile() gives empty bytes when it cannot
    // open the file, and the two absence checks below would pass on those.
    EXPECT_TRUE(file.contains("rememberAccount"));
    EXPECT_FALSE(file.contains("ann@mail.com"));
    EXPECT_FALSE(file.contains("pass-word-1"));
    EXPECT_EQ(secrets.secrets.value(preferenceKey(QStringLiteral("email"))), QStringLiteral("ann@mail.com"));
    EXPECT_EQ(secrets.secrets.value(preferenceKey(QStringLiteral("password"))), QStringLiteral("pass-word-1"));
}

TEST_F(SavedCredentialsTest, AnUnavailableSecretStoreFailsAndChangesNothing)
{
    awaitTask(credentials().save(SavedCredentials::afterRegistration(QStringLiteral("a@b.io"), QStringLiteral("pw"))));
    secrets.failing = true;
    // The attempt differs from the stored account in address, password and both switches, so any
    // part of it that got through would show in the last load().
    EXPECT_THROW(awaitTask(credentials().save({QStringLiteral("c@d.io"), QStringLiteral("x"), true, false})),
        std::runtime_error);
    EXPECT_THROW(awaitTask(credentials().load()), std::runtime_error);
    secrets.failing = false;
    // The switches were not written after the failed address: no automatic sign-in appears.
    EXPECT_EQ(awaitTask(credentials().load()), (Stored{QStringLiteral("a@b.io"), QStringLiteral("pw"), false, true}));
}

TEST_F(SavedCredentialsTest, AChangedPasswordIsNoLongerFilledIn)
{
    awaitTask(credentials().save(
        SavedCredentials::afterLogin(QStringLiteral("ann@mail.com"), QStringLiteral("old-pass"), false, true)));
    awaitTask(credentials().forgetPassword());
    const Stored stored = awaitTask(credentials().load());
    // Only the password goes. The address and the automatic sign-in switch stay, so the form must
    // cope with that switch being set and no password being there.
    EXPECT_EQ(stored, (Stored{QStringLiteral("ann@mail.com"), QString(), true, false}));
    EXPECT_EQ(SavedCredentials::fillFor(stored).password, QString());
    EXPECT_FALSE(secrets.secrets.contains(preferenceKey(QStringLiteral("password"))));
}

TEST(SavedCredentialsFill, TheFormShowsTheStoredAccountByItsSwitches)
{
    const QString e = QStringLiteral("ann@mail.com");
    const QString p = QStringLiteral("pw12345678");
    // Fill takes remember before automatic sign-in, the reverse of Stored. Automatic sign-in wins
    // when both switches are stored, the password is shown only if one of them is set, and without
    // an address both boxes stay clear.
    const struct {
        const char* name;
        Stored stored;
        Fill fill;
    } cases[] = {
        {"auto login", {e, p, true, false}, {e, p, false, true}},
        {"remember me after sign-in", {e, {}, false, true}, {e, {}, true, false}},
        {"after registration", {e, p, false, true}, {e, p, true, false}},
        {"after sign-out that cleared auto login", {e, p, false, false}, {e, {}, false, false}},
        {"both switches stored", {e, p, true, true}, {e, p, false, true}},
        {"no address", {{}, p, true, false}, {{}, p, false, false}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedCredentials::fillFor(c.stored), c.fill) << c.name;
}

}  // namespace
}  // namespace veskar
