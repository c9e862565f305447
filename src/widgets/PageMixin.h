#pragma once

#include "widgets/CommonScaffold.h"

#include <QList>

class QWidget;

namespace veskar {

/// A page shown inside a CommonScaffold: what it puts in the scaffold while it is the
/// current page. The page calls initPageState each time it becomes current.
class PageMixin {
public:
    virtual ~PageMixin() = default;

    /// New widgets each time: the scaffold takes them.
    virtual QList<QWidget*> actions() { return {}; }
    virtual QWidget* floatingActionButton() { return nullptr; }
    virtual CommonScaffold::SearchHandler onSearch() { return {}; }
    virtual CommonScaffold::KeywordsHandler onKeywordsUpdate() { return {}; }

    /// After the next frame, makes the page the current one of the nearest scaffold around it
    /// and installs its values there; absent values clear what the previous page installed.
    /// Nothing happens without a scaffold, or when the page is gone by then.
    void initPageState(QWidget* page);
};

}  // namespace veskar
