#pragma once

#include "fakes/FakeHelperAccess.h"
#include "proxycore/ClashService.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace veskar {

/// Starting the stand-in core the way the multi-process tests and benchmarks do. The program's
/// path comes from the target that builds against it (`VESKAR_STANDIN_CORE_EXECUTABLE`).
namespace StandinCore {

/// Has the stand-in cores started from now on follow `script`, kept as "faults.json" in
/// `folder`; an empty script, or none, takes the script away. False when it cannot be written.
inline bool useFaults(const QString& folder, const QByteArray& script = {})
{
    if (script.isEmpty()) {
        qunsetenv("VESKAR_STANDIN_FAULTS");
        return true;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("faults.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        return false;
    }
    file.close();
    qputenv("VESKAR_STANDIN_FAULTS", path.toUtf8());
    return true;
}

/// A transport (not started yet) whose core is `program` run as our own child: `helper` is
/// made unusable, as on a machine without the helper service.
inline std::unique_ptr<ClashService> makeService(std::function<QString()> program, const QString& pidPath,
    CoreHost* host, FakeHelperAccess& helper)
{
    helper.usable = false;
    return std::make_unique<ClashService>(ClashService::Settings{std::move(program), pidPath}, host, &helper);
}

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE
/// The same with the stand-in this target was built against.
inline std::unique_ptr<ClashService> makeService(const QString& pidPath, CoreHost* host, FakeHelperAccess& helper)
{
    return makeService([] { return QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE); }, pidPath, host, helper);
}
#endif

}  // namespace StandinCore

}  // namespace veskar
