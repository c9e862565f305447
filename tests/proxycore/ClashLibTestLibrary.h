#pragma once

#include "platform/NativeLibrary.h"

#include <QStringList>

#include <cstdlib>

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

}  // namespace veskar
