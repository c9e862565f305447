/*
 * Parses a description with exceptions turned off and makes one feature line per array element, in
 * the same order. Text that does not parse gives a discarded value, which is no array and so ends
 * as none.
 */
#include "panel/PlanFeatures.h"

#include "panel/PanelJson.h"

namespace veskar {

std::optional<QList<PlanFeature>> planFeatures(const QString& content)
{
    const QByteArray utf8 = content.toUtf8();
    const Json decoded = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (!decoded.is_array()) {
        return std::nullopt;
    }
    QList<PlanFeature> features;
    features.reserve(static_cast<qsizetype>(decoded.size()));
    for (const Json& element : decoded) {
        PlanFeature line;
        if (element.is_object()) {
            if (const Json* feature = json::field(element, "feature")) {
                line.feature = json::textForm(*feature);
            }
            const Json* support = json::field(element, "support");
            // Only a JSON true counts; the text "true" or the number 1 gives no support.
            line.support = support && support->is_boolean() && support->get<bool>();
        }
        features.append(line);
    }
    return features;
}

}  // namespace veskar
