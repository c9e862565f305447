/*
 * Compares whole trimmed names between the colons, so "ubuntu:GNOME" matches "gnome" but not
 * "GNO"; a match at any position counts.
 */
#include "platform/linux/CurrentDesktop.h"

namespace veskar {

bool CurrentDesktop::namesAnyOf(const QByteArray& currentDesktop, std::initializer_list<const char*> desktops)
{
    for (const QByteArray& name : currentDesktop.split(':')) {
        for (const char* desktop : desktops) {
            if (name.trimmed().compare(desktop, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace veskar
