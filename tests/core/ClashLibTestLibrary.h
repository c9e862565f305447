#pragma once

#include "core/NativeLibrary.h"

#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace veskar {

/// The recording core library built with the tests, seen from the test's side.
struct ClashLibTestLibrary {
    NativeLibrary library{QStringLiteral(VESKAR_CLASHLIB_TEST_LIBRARY)};

    /// The calls recorded since the last look, one per entry.
    QStringList takeCalls()
    {
        char* text = library.function<char* (*)()>("testCalls")();
        QStringList calls = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::free(text);
        return calls;
    }

    int outstandingTexts() { return library.function<int (*)()>("testOutstandingTexts")(); }
};

/// Runs the event loop until `done` holds (deliveries from the library's threads are queued).
inline bool processEventsUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 10000);
}

}  // namespace veskar
