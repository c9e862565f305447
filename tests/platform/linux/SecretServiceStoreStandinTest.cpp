// The store against a stand-in Secret Service (support/StandinSecretService.h) on a private bus:
// the paths a real keyring takes only at the user's hand (prompts to unlock and to make the
// default collection), the edges of the encrypted session, and the operation's time on a clock
// the test moves.
#include "fakes/FakeClock.h"
#include "platform/linux/SecretServiceStore.h"
#include "support/AwaitTask.h"
#include "support/QtPrinting.h"
#include "support/StandinSecretService.h"

#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veskar {
namespace {

using test::StandinSecretService;
using Attributes = StandinSecretService::Attributes;

const QString kEntryService = QStringLiteral("VeskarTest");
const QString kEntryKey = QStringLiteral("auth_token");

// The attributes qtkeychain gives a text entry, which the store reads and writes.
Attributes entryAttributes()
{
    return {{QStringLiteral("server"), kEntryService}, {QStringLiteral("user"), kEntryKey},
        {QStringLiteral("type"), QStringLiteral("plaintext")},
        {QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")}};
}

// The group's prime, as Node's crypto module knows it (tests/data/secretservice/make-vectors.mjs).
QByteArray groupPrime()
{
    QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/secretservice/vectors.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json vectors = nlohmann::json::parse(file.readAll().toStdString());
    return QByteArray::fromHex(QByteArray::fromStdString(vectors.at("primeHex").get<std::string>()));
}

QByteArray lessOne(QByteArray number)
{
    // The prime is odd: its last byte is never zero.
    number[number.size() - 1] = char(number.at(number.size() - 1) - 1);
    return number;
}

class StandinStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "the private D-Bus session did not start (dbus-daemon)";
        std::string failure;
        m_service = StandinSecretService::start(m_bus.address(), failure);
        ASSERT_TRUE(m_service) << failure;
        m_client = QStringLiteral("veskar-secret-client:") + m_bus.address();
        ASSERT_TRUE(QDBusConnection::connectToBus(m_bus.address(), m_client).isConnected());
    }

    void TearDown() override { QDBusConnection::disconnectFromBus(m_client); }

    SecretServiceStore store(std::chrono::milliseconds timeout = std::chrono::seconds(15),
        std::chrono::milliseconds promptTimeout = std::chrono::minutes(2)) const
    {
        return SecretServiceStore(kEntryService, timeout, promptTimeout, m_client, m_clock);
    }

    /// The default collection, with the store's entry holding `secret` when one is given.
    QString addDefaultCollection(bool locked, const std::optional<QByteArray>& secret = std::nullopt)
    {
        m_service->defaultCollection = m_service->addCollection(QStringLiteral("login"), locked);
        if (secret) {
            m_service->addItem(m_service->defaultCollection, entryAttributes(), kEntryService, *secret);
        }
        return m_service->defaultCollection;
    }

    /// The store's entries the service holds: their secrets.
    QList<QByteArray> storedSecrets() const
    {
        QList<QByteArray> secrets;
        for (const auto& [path, item] : m_service->items) {
            if (item.attributes == entryAttributes()) {
                secrets << item.secret;
            }
        }
        return secrets;
    }

    test::PrivateBus m_bus;
    std::unique_ptr<StandinSecretService> m_service;
    QString m_client;
    FakeClock m_clock;
};

// ---- prompts -------------------------------------------------------------------------------------

enum class Operation { Read, Write, Remove };

struct PromptCase {
    const char* name;
    Operation operation;
    // The default collection: none, locked, or locked and holding the entry.
    enum { None, Locked, LockedWithEntry } collection;
};

void PrintTo(const PromptCase& c, std::ostream* out)
{
    *out << c.name;
}

class StandinStorePrompt : public StandinStoreTest, public ::testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override
    {
        StandinStoreTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (GetParam().collection != PromptCase::None) {
            addDefaultCollection(true,
                GetParam().collection == PromptCase::LockedWithEntry ? std::optional<QByteArray>("kept")
                                                                     : std::nullopt);
        }
    }

    /// Runs the case's operation; what a read gave.
    std::optional<QString> run(std::chrono::milliseconds promptTimeout = std::chrono::minutes(2))
    {
        SecretServiceStore secrets = store(std::chrono::seconds(15), promptTimeout);
        switch (GetParam().operation) {
        case Operation::Read:
            return awaitTask(secrets.read(kEntryKey));
        case Operation::Write:
            awaitTask(secrets.write(kEntryKey, QStringLiteral("written ✓")));
            return std::nullopt;
        case Operation::Remove:
            awaitTask(secrets.remove(kEntryKey));
            return std::nullopt;
        }
        return std::nullopt;
    }
};

// The user answers the one prompt shown, and the operation goes through: the entry is read from
// the collection unlocked, written into it (into a default collection made for it when there was
// none) as qtkeychain writes it, or removed from it.
TEST_P(StandinStorePrompt, AnsweredPromptLetsTheOperationThrough)
{
    const std::optional<QString> read = run();
    EXPECT_EQ(m_service->promptsShown, 1);
    ASSERT_FALSE(m_service->defaultCollection.isEmpty());
    EXPECT_FALSE(m_service->collections.at(m_service->defaultCollection).locked);
    switch (GetParam().operation) {
    case Operation::Read:
        EXPECT_EQ(read, std::optional<QString>(QStringLiteral("kept")));
        break;
    case Operation::Write: {
        ASSERT_EQ(m_service->items.size(), 1u);
        const StandinSecretService::Item& item = m_service->items.begin()->second;
        EXPECT_EQ(item.collection, m_service->defaultCollection);
        EXPECT_EQ(item.attributes, entryAttributes());
        EXPECT_EQ(item.label, kEntryService);
        EXPECT_EQ(item.contentType, QStringLiteral("text/plain"));
        EXPECT_EQ(QString::fromUtf8(item.secret), QStringLiteral("written ✓"));
        break;
    }
    case Operation::Remove:
        EXPECT_TRUE(storedSecrets().isEmpty());
        break;
    }
    if (GetParam().collection == PromptCase::None) {
        EXPECT_EQ(m_service->collections.at(m_service->defaultCollection).label, QStringLiteral("Default keyring"));
    }
}

// The user dismisses the prompt: the operation fails (a read never takes it for "no entry") and
// what the service held is left as it was.
TEST_P(StandinStorePrompt, DismissedPromptFailsAndChangesNothing)
{
    m_service->promptAnswer = StandinSecretService::PromptAnswer::Dismiss;
    const QList<QByteArray> before = storedSecrets();
    try {
        run();
        ADD_FAILURE() << "the operation succeeded behind a dismissed prompt";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("dismissed"), std::string::npos) << error.what();
    }
    EXPECT_EQ(m_service->promptsShown, 1);
    EXPECT_EQ(storedSecrets(), before);
}

// Nobody answers the prompt in its time: the operation fails, saying so, the prompt is taken off
// the screen (an answer given later would unlock the store for nothing) and what the service held
// is left as it was. That holds however long the prompt was on screen: the operation's own time
// went on meanwhile, and may be over by the time the prompt is taken away.
TEST_P(StandinStorePrompt, PromptUnansweredInItsTimeIsDismissedAndFails)
{
    m_service->promptAnswer = StandinSecretService::PromptAnswer::None;
    struct OnScreen {
        const char* name;
        std::chrono::milliseconds passes;
    };
    const OnScreen times[] = {
        {"the clock standing still", std::chrono::milliseconds(0)},
        {"less than the operation's time", std::chrono::seconds(10)},
        {"more than the operation's time", std::chrono::minutes(2)},
    };
    for (const OnScreen& time : times) {
        m_service->onCall = [this, &time](const QString& member) {
            if (member == QLatin1String("Prompt")) {
                m_clock.advanceMs(time.passes.count());
            }
        };
        const QList<QByteArray> before = storedSecrets();
        const int shown = m_service->promptsShown;
        const qsizetype dismissed = m_service->calls.filter(QStringLiteral("Dismiss")).size();
        try {
            // The user never answers, so the prompt's time is up whatever it is.
            run(std::chrono::milliseconds(1));
            ADD_FAILURE() << time.name << ": the operation succeeded behind an unanswered prompt";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("the prompt was not answered in time"), std::string::npos)
                << time.name << ": " << error.what();
        }
        EXPECT_EQ(m_service->promptsShown, shown + 1) << time.name;
        EXPECT_EQ(m_service->calls.filter(QStringLiteral("Dismiss")).size(), dismissed + 1)
            << time.name << ": " << m_service->calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(storedSecrets(), before) << time.name;
    }
    m_service->onCall = nullptr;
}

const PromptCase kPromptCases[] = {
    {"ReadFromALockedCollection", Operation::Read, PromptCase::LockedWithEntry},
    {"WriteToALockedCollection", Operation::Write, PromptCase::Locked},
    {"WriteWithoutADefaultCollection", Operation::Write, PromptCase::None},
    {"RemoveFromALockedCollection", Operation::Remove, PromptCase::LockedWithEntry},
};

INSTANTIATE_TEST_SUITE_P(Prompts, StandinStorePrompt, ::testing::ValuesIn(kPromptCases),
    [](const ::testing::TestParamInfo<PromptCase>& param) { return std::string(param.param.name); });

// ---- the session's edges -----------------------------------------------------------------------------

struct SessionCase {
    const char* name;
    void (*setUp)(StandinSecretService&);
    // What the read's failure says; none when the secret is read.
    const char* failure;
    // The algorithms of the sessions asked for.
    QStringList algorithms;
};

void PrintTo(const SessionCase& c, std::ostream* out)
{
    *out << c.name;
}

/// Hands over `value` in place of the service's public value.
std::function<QByteArray(const QByteArray&)> offer(const QByteArray& value)
{
    return [value](const QByteArray&) {
        return value;
    };
}

class StandinStoreSession : public StandinStoreTest, public ::testing::WithParamInterface<SessionCase> { };

// A secret of one cipher block exactly, whose ciphertext is two.
const QByteArray kBlockSecret = QByteArrayLiteral("0123456789abcdef");

// The service's answer to the session's opening or to the secret's handing over decides: the
// secret is read in an encrypted session, in plain text only when the service says it knows no
// encryption, and never with a public value outside the group (anyone could guess the key
// agreed on it) nor from a value that does not open with the key (bad padding, an IV not of the
// cipher's block).
TEST_P(StandinStoreSession, ReadsOnlyInASessionItCanTrust)
{
    const SessionCase& c = GetParam();
    addDefaultCollection(false, kBlockSecret);
    c.setUp(*m_service);
    SecretServiceStore secrets = store();
    if (c.failure == nullptr) {
        EXPECT_EQ(awaitTask(secrets.read(kEntryKey)), std::optional<QString>(QString::fromLatin1(kBlockSecret)));
    } else {
        try {
            awaitTask(secrets.read(kEntryKey));
            ADD_FAILURE() << "the secret was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.failure), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(m_service->sessionAlgorithms, c.algorithms);
}

const QString kDh = QString::fromLatin1(StandinSecretService::kEncryptedAlgorithm);
const QString kPlain = QStringLiteral("plain");

// What the store says when the service refuses (in the service's words), offers a value outside
// the group, or hands over a value the key does not open.
constexpr const char* kRefused = "refused by the test";
constexpr const char* kNotInGroup = "public value is not in the group";
constexpr const char* kDoesNotOpen = "the session's key does not open";

void refuseWith(StandinSecretService& s, const char* error)
{
    s.encryptedSessionError = QString::fromLatin1(error);
}

const SessionCase kSessionCases[] = {
    {"Encrypted", [](StandinSecretService&) {}, nullptr, {kDh}},
    {"NotSupportedFallsBackToPlain",
        [](StandinSecretService& s) { refuseWith(s, StandinSecretService::kNotSupported); }, nullptr, {kDh, kPlain}},
    {"FailedIsNoFallback", [](StandinSecretService& s) { refuseWith(s, "org.freedesktop.DBus.Error.Failed"); },
        kRefused, {kDh}},
    {"AccessDeniedIsNoFallback",
        [](StandinSecretService& s) { refuseWith(s, "org.freedesktop.DBus.Error.AccessDenied"); }, kRefused, {kDh}},
    {"UnknownMethodIsNoFallback",
        [](StandinSecretService& s) { refuseWith(s, "org.freedesktop.DBus.Error.UnknownMethod"); }, kRefused, {kDh}},
    {"PublicKeyEmpty", [](StandinSecretService& s) { s.publicKey = offer(QByteArray()); }, kNotInGroup, {kDh}},
    {"PublicKeyZero", [](StandinSecretService& s) { s.publicKey = offer(QByteArray(128, '\0')); }, kNotInGroup, {kDh}},
    {"PublicKeyOne", [](StandinSecretService& s) { s.publicKey = offer(QByteArray(127, '\0').append('\1')); },
        kNotInGroup, {kDh}},
    {"PublicKeyPrimeLessOne", [](StandinSecretService& s) { s.publicKey = offer(lessOne(groupPrime())); }, kNotInGroup,
        {kDh}},
    {"PublicKeyPrime", [](StandinSecretService& s) { s.publicKey = offer(groupPrime()); }, kNotInGroup, {kDh}},
    // The service's own value after a zero byte: the same number, but longer than the prime.
    {"PublicKeyOf129Bytes",
        [](StandinSecretService& s) {
            s.publicKey = [](const QByteArray& own) {
                return QByteArray(129 - own.size(), '\0').append(own);
            };
        },
        kNotInGroup, {kDh}},
    // Without its last block, the last byte opened is the text's 'f', not a padding.
    {"BadPadding",
        [](StandinSecretService& s) {
            s.alterSecret = [](secretservice::TransferredSecret& secret) {
                secret.value.chop(16);
            };
        },
        kDoesNotOpen, {kDh}},
    {"ShortIv",
        [](StandinSecretService& s) {
            s.alterSecret = [](secretservice::TransferredSecret& secret) {
                secret.parameters.chop(1);
            };
        },
        kDoesNotOpen, {kDh}},
    {"LongIv",
        [](StandinSecretService& s) {
            s.alterSecret = [](secretservice::TransferredSecret& secret) {
                secret.parameters.append('\0');
            };
        },
        kDoesNotOpen, {kDh}},
};

INSTANTIATE_TEST_SUITE_P(Sessions, StandinStoreSession, ::testing::ValuesIn(kSessionCases),
    [](const ::testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.name); });

// ---- the operation's time ------------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    Operation operation;
    // The call during which the time passes, and how much.
    const char* slowCall;
    std::chrono::milliseconds passes;
    // The first call not made once the time is up; none when the operation succeeds.
    const char* notCalled;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StandinStoreTime : public StandinStoreTest, public ::testing::WithParamInterface<TimeCase> { };

// One operation has 15 s however many calls it takes: when each call of a read or a write takes
// 10 s, the operation fails before its third, though each alone was in time. The time the user
// takes to answer a prompt is theirs and does not count; the time before it is shown does.
TEST_P(StandinStoreTime, OperationHasItsTimeHoweverManyCallsItTakes)
{
    const TimeCase& c = GetParam();
    addDefaultCollection(c.slowCall != nullptr, QByteArrayLiteral("kept"));
    m_service->onCall = [this, &c](const QString& member) {
        if (c.slowCall == nullptr || member == QLatin1String(c.slowCall)) {
            m_clock.advanceMs(c.passes.count());
        }
    };
    SecretServiceStore secrets = store(std::chrono::seconds(15));
    const auto operation = [&secrets, &c] {
        if (c.operation == Operation::Read) {
            EXPECT_EQ(awaitTask(secrets.read(kEntryKey)), std::optional<QString>(QStringLiteral("kept")));
        } else {
            awaitTask(secrets.write(kEntryKey, QStringLiteral("new")));
        }
    };
    if (c.notCalled == nullptr) {
        EXPECT_NO_THROW(operation());
    } else {
        try {
            operation();
            ADD_FAILURE() << "the operation outlived its time";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("no answer in time"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(m_service->calls.contains(QLatin1String(c.notCalled))) << m_service->calls.join(QLatin1Char(' '));
    }
}

const TimeCase kTimeCases[] = {
    {"ReadOfSlowCalls", Operation::Read, nullptr, std::chrono::seconds(10), "GetSecret"},
    {"WriteOfSlowCalls", Operation::Write, nullptr, std::chrono::seconds(10), "OpenSession"},
    {"PromptAnsweredLate", Operation::Read, "Prompt", std::chrono::minutes(1), nullptr},
    {"UnlockAnsweredLate", Operation::Read, "Unlock", std::chrono::minutes(1), "Prompt"},
};

INSTANTIATE_TEST_SUITE_P(Time, StandinStoreTime, ::testing::ValuesIn(kTimeCases),
    [](const ::testing::TestParamInfo<TimeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace veskar
