/*
 * Decides from its keys alone whether a reply describes a release, trying the top level before the
 * Windows entry.
 */
#include "model/ReleaseDocument.h"

namespace veskar {

bool isReleaseDocument(const OrderedJson& reply)
{
    const auto namesRelease = [](const OrderedJson& o) {
        return o.is_object() && (json::field(o, "version") || json::field(o, "tag_name"));
    };
    if (namesRelease(reply)) {
        return true;
    }
    // Each level must be an object before its key is looked up.
    const OrderedJson* platforms = reply.is_object() ? json::field(reply, "platforms") : nullptr;
    const OrderedJson* windows = platforms && platforms->is_object() ? json::field(*platforms, "windows") : nullptr;
    return windows && namesRelease(*windows);
}

}  // namespace veskar
