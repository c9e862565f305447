// The backup of 200 profiles of 1 MB each to a ZIP archive, and its restore, each beside the
// zip and unzip programs doing the same work on the same files (ratio_to_tool should stay under
// 1.5). The load average goes with the figures: other work on the machine skews both sides.

#include "control/Backup.h"
#include "model/Config.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace veskar {
namespace {

constexpr int kProfiles = 200;
constexpr int kProfileBytes = 1 << 20;

/// A profile-like text of about a megabyte: lines of YAML with varying names, ports and keys.
QByteArray profileText(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text = "proxies:\n";
    while (text.size() < kProfileBytes) {
        text += "  - {name: node-" + QByteArray::number(random.bounded(100000)) +
            ", type: vmess, server: " + QByteArray::number(random.bounded(256)) + '.' +
            QByteArray::number(random.bounded(256)) +
            ".example.net, port: " + QByteArray::number(random.bounded(65536)) +
            ", uuid: " + QByteArray::number(random.generate64(), 16) + "}\n";
    }
    text.truncate(kProfileBytes);
    return text;
}

/// A home folder holding the profiles, made once.
const QTemporaryDir& home()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QDir(dir.path()).mkpath(QStringLiteral("profiles"));
        for (int i = 0; i < kProfiles; ++i) {
            QFile file(dir.filePath(QStringLiteral("profiles/%1.yaml").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(profileText(quint32(i)));
        }
        return true;
    }();
    (void)made;
    return dir;
}

double loadAverage()
{
    double load[1] = {0};
    getloadavg(load, 1);
    return load[0];
}

/// How long the program took, in milliseconds, run in `folder`.
double runTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    QElapsedTimer clock;
    clock.start();
    tool.start(program, arguments);
    tool.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e6;
}

void BM_BackupOf200ProfilesToAFile(benchmark::State& state)
{
    const QString folder = home().path();
    const OrderedJson config = Config().toJson();
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray archive = Backup::packNow(folder, config);
        QFile out(folder + QStringLiteral(".ours.zip"));
        out.open(QIODevice::WriteOnly);
        out.write(archive);
        out.close();
        ours += clock.nsecsElapsed() / 1e6;
        ++runs;
    }
    QFile::remove(folder + QStringLiteral(".tool.zip"));
    const double tool = runTool(QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"), folder + QStringLiteral(".tool.zip"),
            QStringLiteral("profiles")},
        folder);
    state.counters["ours_ms"] = ours / runs;
    state.counters["zip_ms"] = tool;
    state.counters["ratio_to_tool"] = ours / runs / tool;
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_BackupOf200ProfilesToAFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreOf200ProfilesFromAFile(benchmark::State& state)
{
    const QString folder = home().path();
    const QByteArray archive = Backup::packNow(folder, Config().toJson());
    QTemporaryDir target;
    QFile file(target.filePath(QStringLiteral("backup.zip")));
    file.open(QIODevice::WriteOnly);
    file.write(archive);
    file.close();
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        // Into an empty home folder each time, as unzip below.
        const QString restoreHome = target.filePath(QStringLiteral("home%1").arg(runs));
        QElapsedTimer clock;
        clock.start();
        const QByteArray bytes = Backup::readArchive(file.fileName(), Backup::Limits());
        Backup::restoreNow(restoreHome, bytes, Backup::Limits());
        ours += clock.nsecsElapsed() / 1e6;
        ++runs;
    }
    const QString toolHome = target.filePath(QStringLiteral("tool"));
    QDir().mkpath(toolHome);
    const double tool =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), file.fileName()}, toolHome);
    state.counters["ours_ms"] = ours / runs;
    state.counters["unzip_ms"] = tool;
    state.counters["ratio_to_tool"] = ours / runs / tool;
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_RestoreOf200ProfilesFromAFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace veskar
