/*
 * Checks from a table which node a main group should move to, given its current selection and the
 * known groups, with nullopt meaning that it stays where it is.
 */
#include "control/GlobalGroupRepair.h"
#include "support/GroupOf.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using GlobalGroupRepair::repairTarget;

TEST(GlobalGroupRepairTest, AGlobalGroupOnABuiltInTargetMovesToItsFirstNode)
{
    const QList<Group> groups{groupOf(u"GLOBAL"_s, {u"DIRECT"_s, u"REJECT"_s, u"Proxy"_s, u"HK"_s}),
        groupOf(u"Only-Global"_s, {u"DIRECT"_s, u"REJECT"_s}), groupOf(u"Proxy"_s, {u"DIRECT"_s, u"HK"_s})};
    struct Case {
        const char* name;
        QString main;
        std::optional<QString> selected;
        std::optional<QString> node;
    };
    // In GLOBAL the first two entries are DIRECT and REJECT, so both built-in selections lead to
    // Proxy, the third. The last case names a group that is missing from the list.
    const Case cases[] = {
        {"on_direct", u"GLOBAL"_s, u"DIRECT"_s, u"Proxy"_s},
        {"on_reject", u"GLOBAL"_s, u"REJECT"_s, u"Proxy"_s},
        {"on_a_node", u"GLOBAL"_s, u"HK"_s, std::nullopt},
        {"no_selection", u"GLOBAL"_s, std::nullopt, std::nullopt},
        {"only_built_ins", u"Only-Global"_s, u"DIRECT"_s, std::nullopt},
        {"not_global", u"Proxy"_s, u"DIRECT"_s, std::nullopt},
        {"not_in_core_list", u"Other-GLOBAL"_s, u"DIRECT"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repairTarget(c.main, c.selected, groups), c.node) << c.name;
    }
}

}  // namespace
}  // namespace veskar
