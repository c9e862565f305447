/*
 * Checks how file paths are derived from a set of injected sources, and how a lock file keeps a
 * second instance out. The path tests mostly build AppPath from literal texts, so their results
 * don't depend on the machine; one test edits the process environment and another creates a file
 * to see a path change. The lock tests use real temporary folders and a child process, started by
 * LockHolder, which reads the child's one-line answer before the test goes on.
 */
#include "base/AppPath.h"
#include "base/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// userProfile stays unset here, so a test that wants the user profile to decide the home folder
// must set it itself.
AppPath::Sources sources(const QString& exeDir)
{
    AppPath::Sources s;
    s.appSupportDir = QStringLiteral("/support/Veskar");
    s.downloadsDir = QStringLiteral("/home/u/Downloads");
    s.executableDir = exeDir;
    s.dataDirSuffix = QStringLiteral("tolmir");
    s.binaryName = QStringLiteral("tolmir");
    return s;
}

TEST(AppPath, HomeFolderFollowsUserProfileThenApplicationSupport)
{
    auto s = sources(QStringLiteral("/opt/veskar"));
    s.userProfile = QStringLiteral("/users/p");
    EXPECT_EQ(AppPath(s).homeDirPath(), QStringLiteral("/users/p/.config/veskarcore/tolmir"));
    // An empty suffix drops the last folder altogether and leaves no trailing slash.
    s.dataDirSuffix.clear();
    EXPECT_EQ(AppPath(s).homeDirPath(), QStringLiteral("/users/p/.config/veskarcore"));

    // Fresh sources carry no userProfile, so the home folder moves to appSupportDir, with the
    // suffix directly below it and no .config/veskarcore in between.
    s = sources(QStringLiteral("/opt/veskar"));
    EXPECT_EQ(AppPath(s).homeDirPath(), QStringLiteral("/support/Veskar/tolmir"));
    s.dataDirSuffix.clear();
    EXPECT_EQ(AppPath(s).homeDirPath(), QStringLiteral("/support/Veskar"));
}

TEST(AppPath, SystemSourcesReadUserProfileOnlyWhenItIsSet)
{
    // The environment belongs to the whole test process, so the old value is put back at the end.
    // qgetenv gives an empty array for both an unset and an empty variable, hence the separate
    // wasSet.
    const QByteArray saved = qgetenv("USERPROFILE");
    const bool wasSet = qEnvironmentVariableIsSet("USERPROFILE");
    qputenv("USERPROFILE", "/users/p");
    auto s = AppPath::systemSources();
    EXPECT_EQ(s.userProfile, QStringLiteral("/users/p"));
    EXPECT_EQ(s.dataDirSuffix, QStringLiteral("tolmir"));
    EXPECT_EQ(AppPath(s).homeDirPath(), QStringLiteral("/users/p/.config/veskarcore/tolmir"));
    qunsetenv("USERPROFILE");
    s = AppPath::systemSources();
    EXPECT_FALSE(s.userProfile.has_value());
    // cleanPath evens out doubled separators, because appSupportDir comes from the running system
    // here.
    EXPECT_EQ(AppPath(s).homeDirPath(), QDir::cleanPath(s.appSupportDir + QStringLiteral("/tolmir")));
    if (wasSet) {
        qputenv("USERPROFILE", saved);
    }
}

TEST(AppPath, FilesBelowTheHomeFolder)
{
    auto s = sources(QStringLiteral("/opt/veskar"));
    s.userProfile = QStringLiteral("/users/p");
    const AppPath p(s);
    const QString home = QStringLiteral("/users/p/.config/veskarcore/tolmir");
    EXPECT_EQ(p.profilesPath(), home + QStringLiteral("/profiles"));
    EXPECT_EQ(p.getProfilePath(QStringLiteral("1700000000000")), home + QStringLiteral("/profiles/1700000000000.yaml"));
    EXPECT_EQ(p.getProvidersPath(QStringLiteral("a_b-C")), home + QStringLiteral("/profiles/providers/a_b-C"));
    EXPECT_EQ(p.lockFilePath(), home + QStringLiteral("/Veskar.lock"));
    EXPECT_EQ(p.corePidPath(), home + QStringLiteral("/core.pid"));
    EXPECT_EQ(p.downloadDirPath(), QStringLiteral("/home/u/Downloads"));
    EXPECT_EQ(p.helperPath(), QStringLiteral("/opt/veskar/VeskarHelperService") + AppPath::executableSuffix());
}

TEST(AppPath, ProfileIdsThatCouldLeaveTheProfilesFolderAreRefused)
{
    const AppPath p(sources(QStringLiteral("/opt/veskar")));
    // "a.b" is refused although it names no parent folder: dots are not accepted at all. "abc\n"
    // catches a pattern whose end anchor also matches before a final newline.
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "a.b", "x y", "/abs", "é", "abc\n"}) {
        EXPECT_THROW(p.getProfilePath(QString::fromUtf8(bad)), std::invalid_argument) << bad;
        EXPECT_THROW(p.getProvidersPath(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    }
    EXPECT_TRUE(AppPath::isInside(QStringLiteral("/h/profiles"), QStringLiteral("/h/profiles/providers/x")));
    // The path is judged with ".." resolved: this one is really /h/core.pid.
    EXPECT_FALSE(AppPath::isInside(QStringLiteral("/h/profiles"), QStringLiteral("/h/profiles/../core.pid")));
    EXPECT_FALSE(AppPath::isInside(QStringLiteral("/h/profiles"), QStringLiteral("/h/profiles")));
    // A bare text prefix test would accept this one; the match has to end at a separator.
    EXPECT_FALSE(AppPath::isInside(QStringLiteral("/h/profiles"), QStringLiteral("/h/profiles2/x")));
}

TEST(AppPath, CorePathPrefersTheBrandNamedCore)
{
    QTemporaryDir dir;
    const AppPath p(sources(dir.path()));
    const QString branded = dir.filePath(QStringLiteral("tolmirCore") + AppPath::executableSuffix());
    // With neither core in the folder the fixed name is returned, though no such file exists. The
    // same object later gives other answers, so the disk is looked at on each call.
    EXPECT_EQ(p.corePath(), dir.filePath(QStringLiteral("VeskarCore") + AppPath::executableSuffix()));
    QFile f(branded);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(p.corePath(), branded);
    QFile::remove(branded);
    EXPECT_EQ(p.corePath(), dir.filePath(QStringLiteral("VeskarCore") + AppPath::executableSuffix()));
}

// A second copy of the lock in another process; it reports whether it got the lock.
class LockHolder {
public:
    // Blocks until the child has printed its line, so the lock is settled when the constructor
    // returns. A child that stays silent for 10 seconds leaves an empty answer, which equals
    // neither "locked" nor "refused".
    explicit LockHolder(const QString& path)
    {
        process.start(QStringLiteral(VESKAR_LOCK_HOLDER), {path});
        process.waitForReadyRead(10000);
        answer = QString::fromUtf8(process.readLine()).trimmed();
    }
    // Waiting after the kill makes sure the child, and its hold on the lock, is gone before the
    // test continues.
    ~LockHolder()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    QString answer;
};

TEST(SingleInstanceLock, SecondInstanceIsRefusedUntilTheFirstDiesEvenByKill)
{
    QTemporaryDir dir;
    // Neither home nor deeper exists yet, so acquire() has to create both.
    const QString path = dir.filePath(QStringLiteral("home/deeper/Veskar.lock"));
    {
        SingleInstanceLock first(path);
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(QFile::exists(path));
        // Another process, and another lock object in this process, are both refused.
        LockHolder other(path);
        EXPECT_EQ(other.answer, QStringLiteral("refused"));
        // take() tells a lock held by someone else from a failure; acquire() only answers yes or
        // no.
        EXPECT_EQ(SingleInstanceLock(path).take(), SingleInstanceLock::Outcome::heldElsewhere);
    }

    LockHolder holder(path);
    ASSERT_EQ(holder.answer, QStringLiteral("locked"));
    EXPECT_FALSE(SingleInstanceLock(path).acquire());
    holder.process.kill();  // SIGKILL: no chance to unlock
    // The system frees the lock as the process ends, so asking before that could still find it
    // held.
    ASSERT_TRUE(holder.process.waitForFinished(10000));
    EXPECT_TRUE(SingleInstanceLock(path).acquire());
}

TEST(SingleInstanceLock, UncreatableFolderIsAFailure)
{
    QTemporaryDir dir;
    // A plain file stands where a parent folder is needed, so file/sub cannot be created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(SingleInstanceLock(dir.filePath(QStringLiteral("file/sub/Veskar.lock"))).take(),
        SingleInstanceLock::Outcome::failed);
}

// A lock file that cannot be opened is a failure, not another instance.
TEST(SingleInstanceLock, UnopenableLockFileIsAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home/Veskar.lock")));  // a folder in its place
    EXPECT_EQ(SingleInstanceLock(dir.filePath(QStringLiteral("home/Veskar.lock"))).take(),
        SingleInstanceLock::Outcome::failed);
}

}  // namespace
}  // namespace veskar
