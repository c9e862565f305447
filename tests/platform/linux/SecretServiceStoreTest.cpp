#include "platform/linux/SecretServiceStore.h"
#include "platform/linux/SecretServiceSession.h"
#include "support/AwaitTask.h"
#include "support/PrivateKeyring.h"
#include "support/QtPrinting.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace veskar {
namespace {

using Attributes = QMap<QString, QString>;

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kService = QStringLiteral("VeskarTest");

// What the keyring holds, asked over D-Bus by hand in a plain session: what the store keeps is
// checked by another client than the store itself, and entries are planted as an earlier version
// of the program (through qtkeychain) left them.
class KeyringClient {
public:
    explicit KeyringClient(const QString& connection) : m_bus(connection)
    {
        qDBusRegisterMetaType<Attributes>();
        QDBusMessage open = serviceCall(QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage reply = m_bus.call(open);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            m_session = qvariant_cast<QDBusObjectPath>(reply.arguments().value(1));
        }
    }

    /// The unlocked items under the attributes.
    QList<QDBusObjectPath> items(const Attributes& attributes) const
    {
        QDBusMessage search = serviceCall(QStringLiteral("SearchItems"));
        search << QVariant::fromValue(attributes);
        return qdbus_cast<QList<QDBusObjectPath>>(m_bus.call(search).arguments().value(0));
    }

    Attributes attributes(const QDBusObjectPath& item) const
    {
        return qdbus_cast<Attributes>(itemProperty(item, QStringLiteral("Attributes")));
    }

    QString label(const QDBusObjectPath& item) const { return itemProperty(item, QStringLiteral("Label")).toString(); }

    /// The secret's bytes, or none when the keyring does not hand it over.
    std::optional<QByteArray> secret(const QDBusObjectPath& item) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, item.path(),
            QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("GetSecret"));
        get << QVariant::fromValue(m_session);
        const QDBusMessage reply = m_bus.call(get);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return std::nullopt;
        }
        const QDBusArgument structure = reply.arguments().value(0).value<QDBusArgument>();
        QDBusObjectPath session;
        QByteArray parameters;
        QByteArray value;
        QString contentType;
        structure.beginStructure();
        structure >> session >> parameters >> value >> contentType;
        structure.endStructure();
        return value;
    }

    /// Stores an item in the session keyring; whether it was stored.
    bool plant(const Attributes& attributes, const QString& label, const QByteArray& value) const
    {
        QDBusArgument secret;
        secret.beginStructure();
        secret << m_session << QByteArray() << value << QStringLiteral("text/plain");
        secret.endStructure();
        const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
            {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)}};
        QDBusMessage create =
            QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets/collection/session"),
                QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("CreateItem"));
        create << properties << QVariant::fromValue(secret) << false;
        return m_bus.call(create).type() == QDBusMessage::ReplyMessage;
    }

private:
    static QDBusMessage serviceCall(const QString& method)
    {
        return QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), method);
    }

    QVariant itemProperty(const QDBusObjectPath& item, const QString& name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, item.path(),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Item") << name;
        return qvariant_cast<QDBusVariant>(m_bus.call(get).arguments().value(0)).variant();
    }

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
};

// The attributes qtkeychain gives a text entry (seen in a keyring it wrote to).
Attributes keychainAttributes(const QString& key)
{
    return {{QStringLiteral("server"), kService}, {QStringLiteral("user"), key},
        {QStringLiteral("type"), QStringLiteral("plaintext")},
        {QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")}};
}

// A real gnome-keyring in a D-Bus session of its own. It offers the encrypted session, so every
// secret the store writes or reads here went through the key agreement: a secret that arrives
// whole on the other side proves both sides hold the same key.
class SecretServiceStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        std::string failure;
        m_keyring = test::PrivateKeyring::start(m_folder.path(), failure);
        ASSERT_TRUE(m_keyring) << failure;
        m_client = std::make_unique<KeyringClient>(m_keyring->connectionName());
    }

    SecretServiceStore store(const QString& service = kService) const
    {
        return SecretServiceStore(service, std::chrono::seconds(15), std::chrono::minutes(2),
            m_keyring->connectionName());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<test::PrivateKeyring> m_keyring;
    std::unique_ptr<KeyringClient> m_client;
};

struct SecretCase {
    const char* name;
    QString first;
    QString second;
};

void PrintTo(const SecretCase& c, std::ostream* out)
{
    *out << c.name;
}

class SecretServiceRoundTrip : public SecretServiceStoreTest, public ::testing::WithParamInterface<SecretCase> { };

// Written, read back, replaced, removed: each secret arrives whole in the keyring (read there in a
// plain session) and back from it, one entry per key, with the attributes and label an earlier
// version of the program gave its entries, so either finds what the other wrote.
TEST_P(SecretServiceRoundTrip, WritesReadsReplacesAndRemoves)
{
    const SecretCase& c = GetParam();
    const QString key = QStringLiteral("auth_token");
    SecretServiceStore secrets = store();

    awaitTask(secrets.write(key, c.first));
    EXPECT_EQ(awaitTask(secrets.read(key)), std::optional<QString>(c.first));
    QList<QDBusObjectPath> items = m_client->items(keychainAttributes(key));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(m_client->secret(items.first()), std::optional<QByteArray>(c.first.toUtf8()));
    EXPECT_EQ(m_client->attributes(items.first()), keychainAttributes(key));
    EXPECT_EQ(m_client->label(items.first()), kService);

    awaitTask(secrets.write(key, c.second));
    EXPECT_EQ(awaitTask(secrets.read(key)), std::optional<QString>(c.second));
    items = m_client->items(keychainAttributes(key));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(m_client->secret(items.first()), std::optional<QByteArray>(c.second.toUtf8()));

    awaitTask(secrets.remove(key));
    EXPECT_EQ(awaitTask(secrets.read(key)), std::nullopt);
    EXPECT_TRUE(m_client->items(keychainAttributes(key)).isEmpty());
}

const SecretCase kSecretCases[] = {
    {"Token", QStringLiteral("eyJhbGciOiJIUzI1NiJ9.token"), QStringLiteral("another-token")},
    {"NonAscii", QStringLiteral("pässwörd-密码-🔑"), QStringLiteral("Ωmega ünïcode ✓")},
    // One block of the cipher exactly, then many: the padding adds a whole block or a part.
    {"BlockSizes", QStringLiteral("0123456789abcdef"), QString(1000, QLatin1Char('x'))},
    {"Empty", QString(), QStringLiteral("no longer empty")},
};

INSTANTIATE_TEST_SUITE_P(Secrets, SecretServiceRoundTrip, ::testing::ValuesIn(kSecretCases),
    [](const ::testing::TestParamInfo<SecretCase>& param) { return std::string(param.param.name); });

// An entry exactly as qtkeychain stored it (attributes, label, content type) is read.
TEST_F(SecretServiceStoreTest, ReadsAnEntryTheKeychainLibraryWrote)
{
    const QString secret = QStringLiteral("tökén from before");
    ASSERT_TRUE(m_client->plant(keychainAttributes(QStringLiteral("auth_token")), kService, secret.toUtf8()));
    EXPECT_EQ(awaitTask(store().read(QStringLiteral("auth_token"))), std::optional<QString>(secret));
}

// Without an entry under the key, for this service, the answer is "none", not a failure; removing
// it succeeds.
TEST_F(SecretServiceStoreTest, MissingEntryIsNoneAndRemovingItSucceeds)
{
    ASSERT_TRUE(m_client->plant(keychainAttributes(QStringLiteral("other_key")), kService, "other"));
    awaitTask(store(QStringLiteral("AnotherProgram")).write(QStringLiteral("auth_token"), QStringLiteral("theirs")));

    EXPECT_EQ(awaitTask(store().read(QStringLiteral("auth_token"))), std::nullopt);
    EXPECT_NO_THROW(awaitTask(store().remove(QStringLiteral("auth_token"))));
    // The other entries are left alone.
    EXPECT_EQ(awaitTask(store(QStringLiteral("AnotherProgram")).read(QStringLiteral("auth_token"))),
        std::optional<QString>(QStringLiteral("theirs")));
    EXPECT_EQ(m_client->items(keychainAttributes(QStringLiteral("other_key"))).size(), 1);
}

// The keyring agrees on the encrypted session (it would refuse a misspelt algorithm, and the
// store would then hand secrets over in plain text), and a secret it sends in that session opens
// with the key agreed.
TEST_F(SecretServiceStoreTest, AgreesOnAnEncryptedSessionWithTheKeyring)
{
    const QByteArray planted = QStringLiteral("sent under the agreed key ✓").toUtf8();
    ASSERT_TRUE(m_client->plant(keychainAttributes(QStringLiteral("auth_token")), kService, planted));
    const QList<QDBusObjectPath> items = m_client->items(keychainAttributes(QStringLiteral("auth_token")));
    ASSERT_EQ(items.size(), 1);

    const QDBusConnection bus(m_keyring->connectionName());
    const std::unique_ptr<secretservice::SecretServiceSession> session =
        awaitTask(secretservice::SecretServiceSession::open(bus,
            secretservice::SecretServiceDeadline(SystemClock::instance(), std::chrono::seconds(15))));
    EXPECT_TRUE(session->isEncrypted());
    QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, items.first().path(),
        QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("GetSecret"));
    get << QVariant::fromValue(session->path());
    const QDBusMessage reply = bus.call(get);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage();
    const auto secret = qdbus_cast<secretservice::TransferredSecret>(reply.arguments().value(0));
    EXPECT_NE(secret.value, planted);
    EXPECT_EQ(session->unseal(secret), QString::fromUtf8(planted));
}

// A store whose service is gone fails with a text naming the problem, never with the secret.
TEST_F(SecretServiceStoreTest, GoneServiceFailsWithoutNamingTheSecret)
{
    SecretServiceStore secrets = store();
    m_keyring.reset();
    try {
        awaitTask(secrets.write(QStringLiteral("auth_token"), QStringLiteral("do-not-show-me")));
        ADD_FAILURE() << "the write succeeded without a store";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("secret store write failed"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("do-not-show-me"), std::string::npos) << error.what();
    }
    EXPECT_THROW(awaitTask(secrets.read(QStringLiteral("auth_token"))), std::runtime_error);
    EXPECT_THROW(awaitTask(secrets.remove(QStringLiteral("auth_token"))), std::runtime_error);
}

// A store that is there but does not answer (its daemon is stopped) fails once the store's time
// is up, instead of waiting for good or reading as empty.
TEST_F(SecretServiceStoreTest, SilentStoreFailsWhenItsTimeIsUp)
{
    ASSERT_TRUE(m_client->plant(keychainAttributes(QStringLiteral("auth_token")), kService, "kept"));
    const pid_t keyring = pid_t(m_keyring->keyringProcessId());
    ASSERT_EQ(kill(keyring, SIGSTOP), 0);
    SecretServiceStore silent(kService, std::chrono::milliseconds(300), std::chrono::minutes(2),
        m_keyring->connectionName());
    EXPECT_THROW(awaitTask(silent.read(QStringLiteral("auth_token"))), std::runtime_error);
    EXPECT_THROW(awaitTask(silent.write(QStringLiteral("auth_token"), QStringLiteral("new"))), std::runtime_error);
    kill(keyring, SIGCONT);
}

}  // namespace
}  // namespace veskar
