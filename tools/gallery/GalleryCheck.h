#pragma once

#include <QImage>
#include <QStringList>

namespace veskar {

class Gallery;

/// Measures a picture of the gallery against what its components promise: both panels in
/// their brightness, switch tracks of one size in every state, colour choices with a 72 px
/// swatch, a visible check badge and the eyedropper in the corner, round stock buttons,
/// start-up panels whose lines are drawn at full height, buttons that wrap and stay
/// readable on black. Returns one text per failed check (none when all hold).
namespace GalleryCheck {
QStringList run(const Gallery& gallery, const QImage& picture);
/// The contrast ratio of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b);
}  // namespace GalleryCheck

}  // namespace veskar
