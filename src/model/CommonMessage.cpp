/*
 * Creates toasts whose id is a fresh random UUID without braces.
 */
#include "model/CommonMessage.h"

#include <QUuid>

namespace veskar {

CommonMessage CommonMessage::make(const QString& text)
{
    return CommonMessage{QUuid::createUuid().toString(QUuid::WithoutBraces), text};
}

}  // namespace veskar
