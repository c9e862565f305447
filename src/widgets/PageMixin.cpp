/*
 * Reads the page's values from its virtual methods and hands them to the enclosing scaffold.
 */
#include "widgets/PageMixin.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace veskar {

void PageMixin::initPageState(QWidget* page)
{
    // The page is the timer's context, so destroying it cancels the call.
    QTimer::singleShot(0, page, [this, page] {
        CommonScaffold* scaffold = CommonScaffold::of(page);
        if (!scaffold)
            return;
        scaffold->setCurrentPage(page);
        scaffold->setPageActions(actions());
        scaffold->setFloatingActionButton(floatingActionButton());
        scaffold->setOnSearch(onSearch());
        scaffold->setOnKeywordsUpdate(onKeywordsUpdate());
    });
}

}  // namespace veskar
