#include "pages/editor/EditorPage.h"
#include "ProfilesWorld.h"
#include "pages/editor/CodeEditorControl.h"
#include "support/AwaitTask.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"

#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

struct EditorWindow {
    EditorWindow() : root(new QWidget), window(root) { }
    EditorPage* push(EditorPage* page)
    {
        pushed = window.navigator.pushPage(EditorPage::inScaffold(page));
        QCoreApplication::processEvents();
        return page;
    }
    IconButton* action(const char* name) const
    {
        return window.navigator.findChild<IconButton*>(QString::fromLatin1(name));
    }
    QWidget* root;
    ProfilesWindow window;
    std::optional<QCoro::Task<std::optional<QVariant>>> pushed;
};

TEST(EditorPageTest, SaveIsOnOnlyWhileTheTextDiffers)
{
    ProfilesWorld world;
    EditorWindow w;
    QStringList saved;
    EditorPage* page = w.push(new EditorPage(QStringLiteral("F"), QStringLiteral("a: 1\n"),
        [&saved](EditorPage*, QString text) { saved.append(text); }));
    IconButton* save = w.action("saveAction");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(w.action("undoAction")->isEnabled());
    page->editor().appendTyped(QStringLiteral("b"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(w.action("undoAction")->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saved, QStringList{u"a: 1\nb"_s});
    EXPECT_TRUE(Route::of(page)->isOpen()) << "save does not leave by itself";
    page->editor().undo();
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1\n"));
    EXPECT_FALSE(save->isEnabled()) << "undone back to the opening text";
    EXPECT_TRUE(w.action("redoAction")->isEnabled());
}

TEST(EditorPageTest, KeysTypedReachTheActions)
{
    ProfilesWorld world;
    EditorWindow w;
    EditorPage* page =
        w.push(new EditorPage(QStringLiteral("F"), QStringLiteral("a: 1\n"), [](EditorPage*, QString) {}));
    IconButton* save = w.action("saveAction");
    ASSERT_NE(save, nullptr);
    auto* editor = page->findChild<QWidget*>(QStringLiteral("codeEditor"));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1\nb"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(w.action("undoAction")->isEnabled());
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(save->isEnabled()) << "typed back to the opening text";
    // One letter for another: the same size, another text.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1x"));
    EXPECT_TRUE(save->isEnabled());
}

TEST(EditorPageTest, ThePopHandlerDecidesWhetherThePageGoes)
{
    ProfilesWorld world;
    EditorWindow w;
    bool allow = false;
    QStringList asked;
    EditorPage* page = w.push(new EditorPage(QStringLiteral("F"), QStringLiteral("a: 1\n"), {},
        [&](EditorPage*, QString text) -> QCoro::Task<bool> {
            asked.append(text);
            co_return allow;
        }));
    QPointer<EditorPage> guard(page);
    awaitTask(page->requestLeave());
    EXPECT_EQ(asked, QStringList{u"a: 1\n"_s});
    EXPECT_TRUE(Route::of(page)->isOpen()) << "false keeps the page";
    allow = true;
    QTest::mouseClick(w.window.navigator.findChild<IconButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    ASSERT_TRUE(w.pushed);
    const std::optional<QVariant> result = awaitTask(std::move(*w.pushed));
    EXPECT_FALSE(result.has_value()) << "left without a result";
}

TEST(EditorPageTest, TheNamedPageHasNoSaveAndLeavesAtOnce)
{
    ProfilesWorld world;
    EditorWindow w;
    EditorPage* page = w.push(new EditorPage(appLocalizations().editor(), QString()));
    EXPECT_EQ(w.action("saveAction"), nullptr);
    EXPECT_NE(w.action("undoAction"), nullptr);
    EXPECT_NE(w.action("redoAction"), nullptr);
    awaitTask(page->requestLeave());
    const std::optional<QVariant> result = awaitTask(std::move(*w.pushed));
    EXPECT_FALSE(result.has_value());
}

TEST(EditorPageTest, TheEditorIsTheModulesCodeEditor)
{
    // The module lies beside the tests as beside the program; without it the plain stand-in
    // would edit without highlighting.
    ProfilesWorld world;
    EditorPage page(QStringLiteral("F"), QStringLiteral("a: 1\n"));
    EXPECT_TRUE(page.editor().widget()->inherits("QsciScintilla"));
}

}  // namespace
}  // namespace veskar
