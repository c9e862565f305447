#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// One line of a plan's feature list: what the plan offers and whether it includes it.
struct PlanFeature {
    QString feature;
    bool support = false;

    bool operator==(const PlanFeature&) const = default;
};

/// A plan's description is either a JSON list of features or HTML. The list when the text is
/// a JSON list (its elements read leniently: an element that is no object, or lacks a member,
/// gives an empty text and no support); none for anything else, which is shown as HTML.
std::optional<QList<PlanFeature>> planFeatures(const QString& content);

}  // namespace veskar
