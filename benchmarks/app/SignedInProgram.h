#pragma once

// The application as a user starts it, signed in: the program from its own `main` (its
// development-flavour start, which takes the development stack's addresses from the environment)
// on a private X screen, over the development panel and the stand-in core. A private D-Bus
// session with a throw-away keyring holds the session the seeded account's sign-in leaves there,
// so the program starts signed in, as it does for a user who signed in before.
// Needs a Qt application object in the calling process (the panel and the keyring are driven
// through Qt).

#include "AppBenchmarkSupport.h"
#include "panel/ApiService.h"
#include "platform/SecretStoreKeychain.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>

#include <fstream>
#include <sstream>

namespace veskar::appbench {

/// A private D-Bus session with a Secret Service (gnome-keyring) whose default collection is the
/// in-memory session keyring, open and gone with the daemon.
class PrivateKeyring {
public:
    static std::unique_ptr<PrivateKeyring> start(const Home& home, std::string& failure)
    {
        auto keyring = std::unique_ptr<PrivateKeyring>(new PrivateKeyring);
        Environment env;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (var.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && var.rfind("XDG_DATA_HOME=", 0) != 0) {
                env.push_back(var);
            }
        }
        // The bus prints its address once it listens.
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            failure = "no pipe for the D-Bus session";
            return nullptr;
        }
        // Its notices go elsewhere, so the first line read is the address.
        const int notices = open("/dev/null", O_WRONLY | O_CLOEXEC);
        keyring->m_bus = Child::start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--address=unix:path=" + home.path() + "/bus", "--print-address=1"},
            env, -1, out[1], notices);
        close(notices);
        close(out[1]);
        std::string address;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(out[0]);
        if (address.empty()) {
            failure = "the private D-Bus session did not start (dbus-daemon)";
            return nullptr;
        }
        keyring->m_address = address;
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        env.push_back("XDG_DATA_HOME=" + home.path() + "/keyring");
        std::filesystem::create_directories(home.path() + "/keyring");
        // The keyring's password goes in on its standard input and is not kept.
        int in[2];
        if (pipe2(in, O_CLOEXEC) != 0) {
            failure = "no pipe for the keyring";
            return nullptr;
        }
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        keyring->m_keyring = Child::start({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
            env, in[0], quiet, quiet);
        close(in[0]);
        close(quiet);
        const std::string password = std::to_string(QRandomGenerator::system()->generate64());
        [[maybe_unused]] const ssize_t written = write(in[1], password.data(), password.size());
        close(in[1]);

        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("keyring"));
        const QString secrets = QStringLiteral("org.freedesktop.secrets");
        if (!waitUntil([&] { return bus.isConnected() && bus.interface()->isServiceRegistered(secrets).value(); },
                20000)) {
            failure = "the private keyring did not start (gnome-keyring-daemon)";
            return nullptr;
        }
        // A new daemon has no default keyring; the first secret stored would ask for a password
        // for one.
        QDBusMessage alias = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SetAlias"));
        alias << QStringLiteral("default")
              << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/session")));
        if (bus.call(alias).type() == QDBusMessage::ErrorMessage) {
            failure = "the private keyring has no default collection";
            return nullptr;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
        return keyring;
    }

    const std::string& address() const { return m_address; }

    /// Stores the session the panel's sign-in of the seeded account hands out, where the
    /// application keeps it. Talks to the private session from here on.
    bool storeSignedInSession(const QString& seedPath, std::string& failure)
    {
        QFile file(seedPath);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = "cannot read the panel's seed";
            return false;
        }
        const Json seed = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!seed.is_object() || !seed.contains("user")) {
            failure = "the panel's seed has no user";
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(m_address));
        SecretStoreKeychain store;
        try {
            const QString key = preferenceKey(QStringLiteral("auth_token"));
            const QString token = QString::fromStdString(seed["user"].value("token", ""));
            awaitTask(store.write(key, token));
            if (awaitTask(store.read(key)) != std::optional<QString>(token)) {
                failure = "the private keyring did not keep the session";
                return false;
            }
        } catch (const std::exception& e) {
            failure = std::string("the private keyring refused the session: ") + e.what();
            return false;
        }
        return true;
    }

private:
    PrivateKeyring() = default;
    std::string m_address;
    Child m_bus;
    Child m_keyring;
};

/// The program signed in: started with the development stack's addresses in its environment,
/// its output in `log` of its home folder.
class SignedInProgram {
public:
    static std::unique_ptr<SignedInProgram> start(const std::string& program, const Screen& screen,
        const PrivateKeyring& keyring, test::DevPanelProcess& panel, const std::string& core,
        const Environment& extra = {})
    {
        auto running = std::unique_ptr<SignedInProgram>(new SignedInProgram);
        Environment env = screen.environment(&running->m_home);
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + keyring.address());
        env.push_back("VESKAR_HOME=" + running->m_home.path() + "/veskar");
        env.push_back("VESKAR_CORE=" + core);
        env.push_back("VESKAR_CONFIG_SOURCES=" + panel.text("config").toStdString());
        env.push_back("VESKAR_TIME_ENDPOINT=" + panel.text("time").toStdString());
        env.insert(env.end(), extra.begin(), extra.end());
        running->m_profileDownloads = profileDownloads(panel);
        running->m_logPath = running->m_home.path() + "/log";
        const int log = open(running->m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        running->m_child = Child::start({program}, env, -1, log, log);
        close(log);
        return running;
    }

    /// Waits (events running) until the program is signed in and its core runs the managed
    /// subscription's profile; false when it ended or the time ran out.
    bool waitSignedInWithProfile(test::DevPanelProcess& panel, int ms)
    {
        const auto signedIn = [&] {
            return !m_child.running() ||
                (profileDownloads(panel) > m_profileDownloads && log().find(kProfileApplied) != std::string::npos);
        };
        return waitUntil(signedIn, ms) && m_child.running();
    }

    pid_t pid() const { return m_child.pid(); }
    bool running() { return m_child.running(); }
    /// What the program wrote so far.
    std::string log() const
    {
        std::ifstream in(m_logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Waits (events running) until the program wrote `line`; false when it ended or the time ran out.
    bool waitForLine(const std::string& line, int ms)
    {
        return waitUntil([&] { return !m_child.running() || log().find(line) != std::string::npos; }, ms) &&
            m_child.running();
    }
    /// A line of /proc/<pid>/status in kibibytes ("VmRSS"), or -1.
    long statusKiB(const std::string& field) const
    {
        std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(field + ":", 0) == 0) {
                return std::stol(line.substr(field.size() + 1));
            }
        }
        return -1;
    }
    /// The files mapped into the program.
    std::string maps() const
    {
        std::ifstream in("/proc/" + std::to_string(pid()) + "/maps");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // What the program writes once the managed subscription's profile has been fetched; the core
    // takes it right after, well inside the rest that follows.
    static constexpr char kProfileApplied[] = "[Sub][update] success";

    static int profileDownloads(test::DevPanelProcess& panel)
    {
        return panel.control(QStringLiteral("/control/state")).at("endpoints").value("subscribe", 0);
    }

    SignedInProgram() = default;
    int m_profileDownloads = 0;
    Home m_home;
    std::string m_logPath;
    Child m_child;
};

}  // namespace veskar::appbench
