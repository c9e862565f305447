// The main of the Qt test programs: an application object, then GoogleTest. The program's
// CMake chooses a QCoreApplication or, with VESKAR_TEST_GUI, a QApplication.
#if VESKAR_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#if VESKAR_TEST_GUI
    // Widgets draw without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
