#pragma once

#include "model/Traffic.h"
#include "platform/NativeLibrary.h"
#include "proxycore/ClashLibRecords.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace veskar {

class Clock;
struct CoreState;
struct UpdateConfigParams;

/// The core bridge for a core that runs inside the process as a native library. Every text
/// handed to the library is NUL-terminated UTF-8 that lives only for the call; every text the
/// library returns is copied and then released with the library's `freeCString`. Results of
/// the asynchronous calls come back on receive ports (LibPorts) and complete on the event loop.
///
/// A library or a symbol that cannot be found is a NativeLibraryError thrown by the first use.
class ClashLibHandler {
public:
    /// Opens the library at `libraryPath` and hands it the port bridge (`initNativeApiBridge`).
    explicit ClashLibHandler(QString libraryPath, const Clock& clock);
    explicit ClashLibHandler(QString libraryPath);
    ~ClashLibHandler();

    /// The library's file name on this system.
    static QString defaultLibraryPath();

    /// Runs one action (a request line without its line end) and completes with the reply text.
    QCoro::Task<QString> invokeAction(QString action);
    /// Starts the core in `homeDirPath` and applies a configuration in one step; completes with
    /// the empty text on success, otherwise with the error.
    QCoro::Task<QString> quickStart(QString homeDirPath, UpdateConfigParams params, CoreState state);

    void attachMessagePort(qint64 port);
    void attachInvokePort(qint64 port);
    bool startListener();
    void updateDns(const QString& dns);
    void setFdMap(const QString& id);
    void setProcessMap(const ProcessMapItem& item);

    /// Throws JsonReadError when the library's text is not valid options.
    AndroidVpnOptions getAndroidVpnOptions();
    /// The local start time of the TUN device, or none when it did not start.
    std::optional<QDateTime> startTun(int fd);
    QString getCurrentProfileName();
    /// Zero counts for an empty text; throws JsonReadError for a text that is not a traffic
    /// object.
    Traffic getTraffic();

private:
    /// Runs `call`, which returns a text owned by the library, copies the text and releases it.
    template<class Call> QString takeText(Call call);

    NativeLibrary m_library;
    const Clock& m_clock;
};

}  // namespace veskar
