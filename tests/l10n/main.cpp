#include <QApplication>

#include <gtest/gtest.h>

// Qt's translators need an application object; the layout direction and the rendering of the
// catalogues' texts need a GUI one.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
