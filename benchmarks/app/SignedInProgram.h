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
#include "platform/SystemSecretStore.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/PrivateKeyring.h"

#include <QFile>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veskar::appbench {

/// The shared private keyring (support/PrivateKeyring.h), its files in a home folder, holding the
/// seeded account's session.
class PrivateKeyring {
public:
    static std::unique_ptr<PrivateKeyring> start(const Home& home, std::string& failure)
    {
        auto keyring = std::unique_ptr<PrivateKeyring>(new PrivateKeyring);
        keyring->m_keyring = test::PrivateKeyring::start(QString::fromStdString(home.path()), failure);
        if (!keyring->m_keyring) {
            return nullptr;
        }
        return keyring;
    }

    const std::string& address() const { return m_keyring->address(); }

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
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(address()));
        const std::unique_ptr<SecretStore> store = systemSecretStore();
        try {
            const QString key = preferenceKey(QStringLiteral("auth_token"));
            const QString token = QString::fromStdString(seed["user"].value("token", ""));
            awaitTask(store->write(key, token));
            if (awaitTask(store->read(key)) != std::optional<QString>(token)) {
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
    std::unique_ptr<test::PrivateKeyring> m_keyring;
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
        running->m_child = Child::start(recorded(program), env, -1, log, log);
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

    // scripts/startup-symbols.sh records the functions the program runs by starting it under a
    // recorder, named with its options in VESKAR_APP_RECORDER (words separated by spaces); the
    // figures of such a run are the recorder's, not the program's.
    static std::vector<std::string> recorded(const std::string& program)
    {
        std::vector<std::string> argv;
        if (const char* recorder = std::getenv("VESKAR_APP_RECORDER")) {
            std::istringstream words(recorder);
            for (std::string word; words >> word;) {
                argv.push_back(word);
            }
        }
        argv.push_back(program);
        return argv;
    }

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
