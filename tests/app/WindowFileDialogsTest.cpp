#include "app/WindowFileDialogs.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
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

}  // namespace
}  // namespace veskar
