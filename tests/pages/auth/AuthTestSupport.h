#pragma once

#include "l10n/AppLocalizations.h"
#include "widgets/TestSupport.h"

namespace veskar {

/// The English texts the signed-out screens read in every test.
inline const AppLocalizations& texts()
{
    return englishTexts();
}

}  // namespace veskar
