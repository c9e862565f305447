#include "app/RouteNames.h"

#include <QSet>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(RouteNamesTest, TheTableHoldsEachNameOnce)
{
    const QStringList all = RouteNames::all() + RouteNames::toolsPages();
    EXPECT_TRUE(all.contains(QStringLiteral("/tickets")));
    EXPECT_EQ(RouteNames::all().size(), 14);
    EXPECT_EQ(RouteNames::toolsPages().size(), 6);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& name : all) {
        EXPECT_TRUE(name.startsWith(QLatin1Char('/'))) << name.toStdString();
    }
}

}  // namespace
}  // namespace veskar
