/*
 * Decodes from memory, with limit and size set before the read.
 */
#include "widgets/PictureFile.h"

#include <QBuffer>
#include <QImageReader>

namespace veskar {

QImage readPictureFile(const QByteArray& bytes, QSize scaledTo, int maxMegabytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maxMegabytes);
    // The default QSize is invalid, so the picture keeps its own size.
    if (scaledTo.isValid()) {
        reader.setScaledSize(scaledTo);
    }
    return reader.read();
}

}  // namespace veskar
