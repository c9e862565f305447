/*
 * Runs the widget tests under one themed QApplication, choosing the platform first because Qt
 * reads it while the application is constructed.
 */
#include "TestSupport.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    veskar::VeskarStyle::install(app);
    veskar::ThemeHost::application().setTheme(veskar::purpleLight());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
