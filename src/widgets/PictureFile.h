#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace veskar {

/// Decodes a picture file fetched from the web. A small file can still ask for a huge picture:
/// one that would take more than `maxMegabytes` decoded, or anything that is no picture, gives a
/// null image. With `scaledTo`, the picture is decoded straight at that size.
QImage readPictureFile(const QByteArray& bytes, QSize scaledTo = {}, int maxMegabytes = 64);

}  // namespace veskar
