/*
 * Takes the number from Qt's description of the running system and turns another system type or a
 * non-positive major into 0.
 */
#include "platform/SystemVersion.h"

#include <QOperatingSystemVersion>

namespace veskar {

int systemMajorVersion()
{
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.type() != QOperatingSystemVersion::Windows) {
        return 0;
    }
    return current.majorVersion() > 0 ? current.majorVersion() : 0;
}

}  // namespace veskar
