/*
 * Opens web links through QDesktopServices and returns false for other URLs.
 */
#include "shell/SystemUrlLauncher.h"

#include <QDesktopServices>

namespace veskar {

bool SystemUrlLauncher::launch(const QUrl& url)
{
    return isWebLink(url) && QDesktopServices::openUrl(url);
}

}  // namespace veskar
