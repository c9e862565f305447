/*
 * Solves a colour afresh on each call from the stored hue and chroma.
 */
#include "widgets/TonalPalette.h"

#include "widgets/Hct.h"

namespace veskar {

QRgb TonalPalette::tone(double tone) const
{
    return Hct::solveToArgb(m_hue, m_chroma, tone);
}

}  // namespace veskar
