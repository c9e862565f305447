/*
 * Turns the chat's device request into a translated question by exact comparison, so spelling and
 * order count: "microphone, camera" matches no case and goes into the question unchanged.
 */
#include "pages/support/SupportRules.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

QString SupportRules::permissionQuestion(const QString& resources)
{
    const AppLocalizations& texts = appLocalizations();
    QString devices = resources;
    if (resources == u"camera") {
        devices = texts.deviceCamera();
    } else if (resources == u"microphone") {
        devices = texts.deviceMicrophone();
    } else if (resources == u"camera, microphone") {
        devices = texts.deviceCameraAndMicrophone();
    } else if (resources == u"notifications") {
        devices = texts.deviceNotifications();
    }
    return texts.chatPermissionRequest(devices);
}

}  // namespace veskar
