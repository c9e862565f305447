/*
 * Hands a link that passes isWebLink to the desktop and returns its answer.
 */
#include "app/DesktopUrlLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace veskar {

bool DesktopUrlLauncher::launch(const QUrl& url)
{
    if (!isWebLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace veskar
