#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

namespace veskar::test {

/// A text from outside shown in a window of one direction, and the direction it must read in.
struct DirectionCase {
    const char* name;
    Qt::LayoutDirection window;
    QString text;
    Qt::LayoutDirection reading;
};

/// An English and a Persian text, each in a window of either direction: each reads in its own.
inline std::vector<DirectionCase> ownDirectionCases(const QString& english, const QString& persian)
{
    return {
        {"English in a Persian window", Qt::RightToLeft, english, Qt::LeftToRight},
        {"Persian in an English window", Qt::LeftToRight, persian, Qt::RightToLeft},
        {"English in an English window", Qt::LeftToRight, english, Qt::LeftToRight},
        {"Persian in a Persian window", Qt::RightToLeft, persian, Qt::RightToLeft},
    };
}

/// The text painted against the right edge of a paragraph of the direction: two texts that paint
/// alike read alike.
inline QImage paintedAtTheRight(const QString& text, Qt::LayoutDirection direction, int width = 240)
{
    QImage image(width, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter), text);
    return image;
}

}  // namespace veskar::test
