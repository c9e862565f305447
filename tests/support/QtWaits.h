#pragma once

// Qt's waiting checks (QTRY_VERIFY, QTRY_COMPARE) report a failure to Qt's own test log, which a
// GoogleTest program never reads: the test returns early and passes. Included after <QTest>,
// this header makes them GoogleTest assertions that wait the same way.

#include "support/AwaitTask.h"

#include <QTest>

#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                        \
    ASSERT_TRUE(::veskar::waitUntil([&] { return static_cast<bool>(expr); }, (timeout))) << #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                           \
    do {                                                                                                               \
        ::veskar::waitUntil([&] { return (actual) == (expected); }, (timeout));                                        \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
