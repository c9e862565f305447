#include "app/WindowFileDialogs.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <ostream>

namespace veskar {
namespace {

struct DialogCase {
    const char* name;
    std::function<QCoro::Task<std::optional<QString>>(WindowFileDialogs&)> ask;
};

void PrintTo(const DialogCase& kind, std::ostream* out)
{
    *out << kind.name;
}

class WindowFileDialogsHeight : public ::testing::TestWithParam<DialogCase> { };

// A file dialog's own wish can be taller than a small screen, which would hide its buttons below
// the screen's edge: whichever kind is asked for, it stays within the screen the window is on,
// with room for the window manager's frame, and cannot be made taller.
TEST_P(WindowFileDialogsHeight, TheDialogFitsTheScreenTheWindowStandsOn)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    WindowFileDialogs dialogs(&window);

    auto asking = GetParam().ask(dialogs);
    QFileDialog* dialog = dialogs.openDialog();
    ASSERT_NE(dialog, nullptr);
    const int available = window.screen()->availableGeometry().height();
    EXPECT_LT(dialog->maximumHeight(), available);
    EXPECT_LT(dialog->height(), available);

    dialog->reject();
    QCoro::waitFor(std::move(asking));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WindowFileDialogsHeight,
    ::testing::Values(DialogCase{"open",
                          [](WindowFileDialogs& d) {
                              return d.openFile(QDir::tempPath());
                          }},
        DialogCase{"image",
            [](WindowFileDialogs& d) {
                return d.pickImage(QDir::tempPath());
            }},
        DialogCase{"save",
            [](WindowFileDialogs& d) {
                return d.saveFile(QDir::tempPath() + QStringLiteral("/a.zip"));
            }}),
    [](const ::testing::TestParamInfo<DialogCase>& kind) { return std::string(kind.param.name); });

// A home without the folder the dialogs start in (no Downloads folder): the dialog opens in the
// nearest folder above that exists. A save answered with Return is that folder and the proposed
// name, not a path made of the missing folders' names under the working folder; an open starts
// with no name typed.
TEST(WindowFileDialogsStart, AMissingFolderStartsTheDialogInTheNearestFolderAbove)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString missing = home.path() + QStringLiteral("/Downloads/deeper");
    QWidget window;
    window.resize(400, 300);
    window.show();
    WindowFileDialogs dialogs(&window);

    auto saving = dialogs.saveFile(missing + QStringLiteral("/backup.zip"));
    QFileDialog* save = dialogs.openDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->directory().absolutePath(), QDir(home.path()).absolutePath());
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("backup.zip"));
    QTest::keyClick(name, Qt::Key_Return);
    const std::optional<QString> chosen = QCoro::waitFor(std::move(saving));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).absoluteFilePath(), QDir(home.path()).absoluteFilePath(QStringLiteral("backup.zip")));

    auto opening = dialogs.openFile(missing);
    QFileDialog* open = dialogs.openDialog();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->directory().absolutePath(), QDir(home.path()).absolutePath());
    auto* openName = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(openName, nullptr);
    EXPECT_EQ(openName->text(), QString());
    open->reject();
    EXPECT_FALSE(QCoro::waitFor(std::move(opening)).has_value());
}

}  // namespace
}  // namespace veskar
