#pragma once

#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>

namespace veskar::test {

/// A shown window for a page test: a navigator whose root page is a scaffold around `page`, so
/// the page's dialogs and loading indicator work as in the application.
struct ScaffoldWindow {
    ScaffoldWindow(QWidget* page, const QString& title, QSize size)
    {
        scaffold = new CommonScaffold(page, title);
        navigator.resize(size);
        navigator.setRootPage(scaffold);
        navigator.show();
        QCoreApplication::processEvents();
    }
    Navigator navigator;
    CommonScaffold* scaffold;
};

}  // namespace veskar::test
