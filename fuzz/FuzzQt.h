#pragma once

#include "FuzzSupport.h"

#include <QByteArray>
#include <QCoreApplication>

namespace veskar::fuzz {

/// The application object some Qt and coroutine code needs; made once per fuzzer process.
inline void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzzer";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        // Warnings about dropped records are expected by the thousand; they only slow the run.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
}

inline QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace veskar::fuzz
