/*
 * Presents a YAML mapping together with the mappings it merges in. The constructor walks the merge
 * keys once and stores the sources in order of precedence; lookups and listings then go through
 * the mapping itself first and the sources after it, so the first hit wins.
 */
#include "YamlMap.h"

#include "ProfileConfig.h"

#include <algorithm>
#include <unordered_set>

namespace veskar::standin {

// yaml-cpp gives a plain scalar the tag "?" and a quoted one "!", so a quoted "<<" stays an
// ordinary key.
bool isMergeKey(const YAML::Node& key)
{
    return key.IsScalar() && key.Scalar() == "<<" &&
        (key.Tag() == "?" || key.Tag() == "tag:yaml.org,2002:merge" || key.Tag() == "!!merge");
}

YamlMap::YamlMap(YAML::Node node) : m_node(std::move(node))
{
    collect(m_node);
}

void YamlMap::collect(const YAML::Node& map)
{
    for (const auto& entry : map) {
        if (!isMergeKey(entry.first))
            continue;
        auto add = [&](const YAML::Node& source) {
            if (!source.IsMap())
                throw ProfileError("a merge key (<<) must hold a mapping or a list of mappings",
                    source.Mark().line + 1);
            // Each mapping counts once, at its first place: a later copy adds no key, and an
            // anchor that merges itself (directly or round a loop) ends here.
            bool seen = source.is(m_node) ||
                std::any_of(m_sources.begin(), m_sources.end(),
                    [&](const YAML::Node& known) { return known.is(source); });
            if (seen)
                return;
            // Stored before descending, which is what ends a loop of merges. If a merges c, the
            // list [a, b] is stored as a, c, b.
            m_sources.push_back(source);
            collect(source);
        };
        if (entry.second.IsSequence()) {
            for (const YAML::Node& item : entry.second)
                add(item);
        } else {
            add(entry.second);
        }
    }
}

YAML::Node YamlMap::operator[](const std::string& key) const
{
    // A key written with a null value is still defined, so it hides a merged one.
    if (YAML::Node own = m_node[key])
        return own;
    for (const YAML::Node& source : m_sources) {
        if (YAML::Node merged = source[key])
            return merged;
    }
    return YAML::Node();
}

std::vector<std::pair<YAML::Node, YAML::Node>> YamlMap::entries() const
{
    std::vector<std::pair<YAML::Node, YAML::Node>> list;
    std::unordered_set<std::string> seen;
    auto take = [&](const YAML::Node& map) {
        for (const auto& entry : map) {
            if (isMergeKey(entry.first))
                continue;
            // Only scalar keys are checked for repeats; sequence or mapping keys are all listed.
            if (entry.first.IsScalar() && !seen.insert(entry.first.Scalar()).second)
                continue;
            list.emplace_back(entry.first, entry.second);
        }
    };
    take(m_node);
    for (const YAML::Node& source : m_sources)
        take(source);
    return list;
}

int YamlMap::line() const
{
    // yaml-cpp counts lines from 0.
    return m_node.Mark().line + 1;
}

}  // namespace veskar::standin
