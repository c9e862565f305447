#pragma once

#include "model/Json.h"

namespace veskar {

/// Whether a reply from the update address names a release: a JSON object with a "version" or
/// "tag_name", at the top or in its Windows entry ("platforms" / "windows"). Anything else (a
/// web page, an error document) is a failed check, never "up to date". The panel's fetch and
/// the update check share this one rule.
bool isReleaseDocument(const OrderedJson& reply);

}  // namespace veskar
