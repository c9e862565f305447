/*
 * Drives the text editor page inside a real navigator window, with fakes for the screen services
 * and for the opener that receives saves and leave requests. EditorWindow pushes a framed page,
 * keeps the task of that push and finds the action buttons by object name. The tests then type,
 * undo, click and leave, and check the buttons, the text handed to the opener and the task's
 * result. The opener is optional, and leaving it out turns the page into one without Save.
 */
#include "pages/editor/EditorPage.h"
#include "ProfilesWorld.h"
#include "fakes/FakeScreenServices.h"
#include "pages/editor/CodeEditorControl.h"
#include "support/AwaitTask.h"
#include "widgets/ContextMenuControllerImpl.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// The order of the members matters: root must exist before window is built from it, and window is
// destroyed before the opener whose address the context carries.
struct EditorWindow {
    EditorWindow() : root(new QWidget), window(root) { }
    /// The editor's context with the opener's actions, or none.
    EditorContext context(bool opened = true) { return EditorContext{services, opened ? &opener : nullptr}; }
    // Returns the page itself, not the frame around it. The task is kept in pushed so that a test
    // can await the result of leaving; another push would replace it. Events are processed so that
    // the page is in place before it is used.
    EditorPage* push(EditorPage* page)
    {
        pushed = window.navigator.pushPage(EditorPage::framed(page));
        QCoreApplication::processEvents();
        return page;
    }
    // Searches the whole navigator, since the buttons belong to the frame and not to the page.
    // Gives null when there is no such button, which one test relies on.
    IconButton* action(const char* name) const
    {
        return window.navigator.findChild<IconButton*>(QString::fromLatin1(name));
    }
    FakeScreenServices services;
    FakeEditorOpener opener;
    QWidget* root;
    ProfilesWindow window;
    std::optional<QCoro::Task<std::optional<QVariant>>> pushed;
};

TEST(EditorPageTest, SaveIsOnOnlyWhileTheTextDiffers)
{
    ProfilesWorld world;
    EditorWindow w;
    QStringList saved;
    // Only records the text, so whatever happens to the page after Save is the page's own doing.
    w.opener.onSave = [&saved](EditorPage*, QString text) {
        saved.append(text);
    };
    EditorPage* page = w.push(new EditorPage(w.context(), QStringLiteral("F"), QStringLiteral("a: 1\n")));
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
    // Save was pressed with "a: 1\nb", yet going back to "a: 1\n" turns it off. The comparison is
    // with the opening text, and calling onSave does not move that baseline.
    page->editor().undo();
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1\n"));
    EXPECT_FALSE(save->isEnabled()) << "undone back to the opening text";
    EXPECT_TRUE(w.action("redoAction")->isEnabled());
}

TEST(EditorPageTest, KeysTypedReachTheActions)
{
    ProfilesWorld world;
    EditorWindow w;
    EditorPage* page = w.push(new EditorPage(w.context(), QStringLiteral("F"), QStringLiteral("a: 1\n")));
    IconButton* save = w.action("saveAction");
    ASSERT_NE(save, nullptr);
    // Key events have to go to the inner editing widget; the page around it is not what takes the
    // typing.
    auto* editor = page->findChild<QWidget*>(QStringLiteral("codeEditor"));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Ctrl+End puts the cursor after the newline. Without it the letter would go in wherever the
    // cursor starts.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1\nb"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(w.action("undoAction")->isEnabled());
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(save->isEnabled()) << "typed back to the opening text";
    // One letter for another: the same size, another text.
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The second Backspace took the newline and left "a: 1"; x brings it back to five characters.
    // A check by length alone would leave Save off here.
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(page->editor().text(), QStringLiteral("a: 1x"));
    EXPECT_TRUE(save->isEnabled());
}

TEST(EditorPageTest, ThePopHandlerDecidesWhetherThePageGoes)
{
    ProfilesWorld world;
    EditorWindow w;
    // The handler reads this by reference when it is asked, so one handler can refuse first and
    // agree later.
    bool allow = false;
    QStringList asked;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine. Storing it in
    // the opener keeps them alive while the task runs.
    w.opener.onLeave = [&](EditorPage*, QString text) -> QCoro::Task<bool> {
        asked.append(text);
        co_return allow;
    };
    EditorPage* page = w.push(new EditorPage(w.context(), QStringLiteral("F"), QStringLiteral("a: 1\n")));
    QPointer<EditorPage> guard(page);
    awaitTask(page->requestLeave());
    EXPECT_EQ(asked, QStringList{u"a: 1\n"_s});
    EXPECT_TRUE(Route::of(page)->isOpen()) << "false keeps the page";
    allow = true;
    QTest::mouseClick(w.window.navigator.findChild<IconButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    ASSERT_TRUE(w.pushed);
    // The push task ends when the page is gone, so getting past this await shows that the second
    // answer let it go.
    const std::optional<QVariant> result = awaitTask(std::move(*w.pushed));
    EXPECT_FALSE(result.has_value()) << "left without a result";
}

TEST(EditorPageTest, TheNamedPageHasNoSaveAndLeavesAtOnce)
{
    ProfilesWorld world;
    EditorWindow w;
    // Without an opener there is nobody to save to or to ask, so leaving needs no answer.
    EditorPage* page = w.push(new EditorPage(w.context(false), appLocalizations().editor(), QString()));
    EXPECT_EQ(w.action("saveAction"), nullptr);
    EXPECT_NE(w.action("undoAction"), nullptr);
    EXPECT_NE(w.action("redoAction"), nullptr);
    awaitTask(page->requestLeave());
    const std::optional<QVariant> result = awaitTask(std::move(*w.pushed));
    EXPECT_FALSE(result.has_value());
}

TEST(EditorPageTest, TheContextMenuFollowsTheSelectionAndEachEntryActs)
{
    ProfilesWorld world;
    EditorWindow w;
    EditorPage* page = w.push(new EditorPage(w.context(), QStringLiteral("F"), QStringLiteral("mode: rule\n")));
    auto* editor = qobject_cast<QAbstractScrollArea*>(page->findChild<QWidget*>(QStringLiteral("codeEditor")));
    ASSERT_NE(editor, nullptr);
    // A scroll area receives its mouse and context menu events on the viewport, so both are aimed
    // there.
    QWidget* text = editor->viewport();
    // sendEvent delivers before it returns, so the menu can be checked on the next line without
    // waiting.
    const auto rightClick = [text] {
        const QPoint at(text->width() / 2, text->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->mapToGlobal(at));
        QCoreApplication::sendEvent(text, &event);
    };
    // Gives an empty list when no menu is open. The names come in child order, so the comparisons
    // below check the order of the entries too.
    const auto entries = [page] {
        QStringList names;
        if (QWidget* bar = page->menu().toolbar()) {
            for (const QPushButton* b : bar->findChildren<QPushButton*>()) {
                names.append(b->objectName());
            }
        }
        return names;
    };
    // Looks the toolbar up on every press, because its entries change with the selection. A menu
    // holding that button must be open.
    const auto press = [page](const char* name) {
        QTest::mouseClick(page->menu().toolbar()->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    };
    editor->setFocus();
    // From the start of the text, four steps with Shift select exactly "mode".
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    }
    rightClick();
    ASSERT_NE(page->menu().toolbar(), nullptr);
    EXPECT_EQ(entries(), (QStringList{u"copyButton"_s, u"pasteButton"_s, u"cutButton"_s, u"selectAllButton"_s}));

    // Emptied first, so that text left over from earlier cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    press("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"mode"_s);
    ASSERT_NE(page->menu().toolbar(), nullptr) << "copying keeps the selection and the menu";
    press("selectAllButton");
    // "mode: rule" has ten characters and the newline makes eleven, so the line end is selected as
    // well.
    EXPECT_EQ(page->editor().selectedLength(), 11);
    EXPECT_EQ(entries(), (QStringList{u"copyButton"_s, u"pasteButton"_s, u"cutButton"_s})) << "everything is selected";
    press("cutButton");
    EXPECT_EQ(page->menu().toolbar(), nullptr) << "the selection collapsed";
    EXPECT_EQ(page->editor().text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"mode: rule\n"_s);
    EXPECT_TRUE(w.action("saveAction")->isEnabled());

    rightClick();
    ASSERT_NE(page->menu().toolbar(), nullptr);
    EXPECT_EQ(entries(), QStringList{u"pasteButton"_s}) << "nothing selected";
    // Differs from the text just cut, so the result shows that Paste reads the clipboard at the
    // moment it is pressed.
    QGuiApplication::clipboard()->setText(u"tun: on"_s);
    press("pasteButton");
    EXPECT_EQ(page->editor().text(), u"tun: on"_s);
    EXPECT_EQ(page->menu().toolbar(), nullptr);

    // A click in the text (past the end of its line, clear of the line numbers) puts the menu
    // away.
    page->editor().selectAll();
    rightClick();
    ASSERT_NE(page->menu().toolbar(), nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 4, 4));
    EXPECT_EQ(page->menu().toolbar(), nullptr);
}

TEST(EditorPageTest, TheEditorIsTheModulesCodeEditor)
{
    // The module lies beside the tests as beside the program; without it the plain stand-in
    // would edit without highlighting.
    ProfilesWorld world;
    const EditorContext viewer{world.services, nullptr};
    EditorPage page(viewer, QStringLiteral("F"), QStringLiteral("a: 1\n"));
    // Checks the class by name through Qt's meta-object, so the test needs no header of the
    // module.
    EXPECT_TRUE(page.editor().widget()->inherits("QsciScintilla"));
}

}  // namespace
}  // namespace veskar
