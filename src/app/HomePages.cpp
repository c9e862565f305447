#include "app/HomePages.h"

#include "app/Application.h"

namespace veskar {

void registerHomePages(Application& application)
{
    // No page area has landed yet; the home frame lists only registered pages.
    static_cast<void>(application);
}

}  // namespace veskar
