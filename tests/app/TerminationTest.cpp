// The real program asked to end by the system (as `kill`, a session manager or a service manager
// ask): it ends through its exit sequence, which saves the settings, and exits normally.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace veskar {
namespace {

/// The first file of that name below the folder; empty when there is none.
QString findFile(const QString& folder, const QString& name)
{
    QDirIterator walk(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return walk.hasNext() ? walk.next() : QString();
}

TEST(Termination, TheProgramSavesItsSettingsAndExitsWhenAskedToEnd)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Everything the program keeps lands in the test's folder; no desktop, no secret store.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("VESKAR_HOME"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VESKAR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000));

    // The controller's start-up has begun once this line is out: the window is in use from then.
    QByteArray output;
    while (!output.contains("[Core][init] start") && program.state() == QProcess::Running) {
        if (program.waitForReadyRead(60000)) {
            output += program.readAll();
        } else {
            break;
        }
    }
    ASSERT_TRUE(output.contains("[Core][init] start")) << output.toStdString();
    const QString stored = findFile(home.path(), QStringLiteral("shared_preferences.json"));
    ASSERT_FALSE(stored.isEmpty()) << output.toStdString();
    // Gone now: only a save on the way out brings it back.
    ASSERT_TRUE(QFile::remove(stored));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    output += program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
    EXPECT_FALSE(file.readAll().trimmed().isEmpty());
}

}  // namespace
}  // namespace veskar
