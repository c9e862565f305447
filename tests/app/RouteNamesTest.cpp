#include "app/RouteNames.h"

#include <QSet>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(RouteNamesTest, TheTableHoldsEachNameOnce)
{
    const QStringList all = RouteNames::all();
    EXPECT_TRUE(all.contains(QStringLiteral("/tickets")));
    EXPECT_EQ(all.size(), 13);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& name : all) {
        EXPECT_TRUE(name.startsWith(QLatin1Char('/'))) << name.toStdString();
    }
}

}  // namespace
}  // namespace veskar
