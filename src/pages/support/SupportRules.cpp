#include "pages/support/SupportRules.h"

namespace veskar {

SupportRules::Body SupportRules::body(bool loading, bool failed, bool empty)
{
    if (loading) {
        return Body::loading;
    }
    if (failed) {
        return Body::error;
    }
    return empty ? Body::empty : Body::list;
}

}  // namespace veskar
