#pragma once

#include <string>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace veskar::standin {

/// A YAML mapping read with its merge keys ("<<: *anchor") resolved as YAML 1.1 defines them:
/// the mapping's own keys win over merged ones, and of a list of merged mappings the earlier
/// one wins. Nothing is copied, so every value keeps the line it was written on.
class YamlMap {
public:
    /// `node` must be a mapping. Throws ProfileError when a merge key holds anything but a
    /// mapping or a list of mappings.
    explicit YamlMap(YAML::Node node);

    /// The value under `key`; a null node when the key is absent.
    YAML::Node operator[](const std::string& key) const;
    /// Every key with its value: the mapping's own keys in order, then the merged ones.
    std::vector<std::pair<YAML::Node, YAML::Node>> entries() const;
    const YAML::Node& node() const { return m_node; }
    /// The 1-based line the mapping starts on.
    int line() const;

private:
    void collect(const YAML::Node& map);

    YAML::Node m_node;
    // The mappings merged in, each once, in the order their keys count.
    std::vector<YAML::Node> m_sources;
};

/// Whether a mapping key is the merge key: a plain (unquoted) "<<" or one tagged as a merge.
bool isMergeKey(const YAML::Node& key);

}  // namespace veskar::standin
