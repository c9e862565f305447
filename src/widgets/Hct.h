#pragma once

#include <QRgb>

namespace veskar {

/// A colour in the hue, chroma and tone space: CAM16 hue and chroma under the standard
/// viewing conditions, and CIE L* as tone. Tonal palettes vary the tone of one hue and
/// chroma; colours that cannot reach the asked chroma are mapped to the most chromatic
/// colour of the same hue and tone that sRGB can show.
class Hct {
public:
    static Hct fromArgb(QRgb argb);
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toArgb() const { return m_argb; }

    /// The sRGB colour of the given hue (degrees), chroma and tone (0..100).
    static QRgb solveToArgb(double hue, double chroma, double tone);
    /// CIE L* of a colour.
    static double lstarFromArgb(QRgb argb);

private:
    Hct() = default;
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    QRgb m_argb = 0xff000000;
};

}  // namespace veskar
