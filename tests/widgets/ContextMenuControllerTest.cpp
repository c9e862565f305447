/*
 * Checks the small toolbar that offers copy, paste, cut and select all for a plain text editor.
 * One test asks the static entriesFor for the list of entries alone, with no widget involved. The
 * others use a fixture with a shown window, an editor inside it and a controller bound to that
 * editor: they set a selection, call show with one or two anchor points, and then read, click or
 * measure what toolbar() returns, which is null once the toolbar has closed.
 */
#include "TestSupport.h"
#include "widgets/ContextMenuControllerImpl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using Entry = ContextMenuControllerImpl::Entry;

TEST(SelectionToolbar, EntriesFollowTheSelection)
{
    struct Case {
        const char* name;
        QString text;
        int start;
        // May be smaller than start, as after selecting backwards; equal to start means nothing is
        // selected.
        int end;
        QList<Entry> entries;
    };
    const QString yaml = QStringLiteral("mixed-port: 7890");
    // The text has 16 characters, so 0 to 5 is a part and still offers select all, while 0 to 16
    // and 16 to 0 both cover everything and drop that entry.
    const Case cases[] = {
        {"nothing selected: paste only", yaml, 3, 3, {Entry::paste}},
        {"empty text", QString(), 0, 0, {Entry::paste}},
        {"part selected", yaml, 0, 5, {Entry::copy, Entry::paste, Entry::cut, Entry::selectAll}},
        {"all selected", yaml, 0, static_cast<int>(yaml.size()), {Entry::copy, Entry::paste, Entry::cut}},
        {"all selected backwards", yaml, static_cast<int>(yaml.size()), 0, {Entry::copy, Entry::paste, Entry::cut}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContextMenuControllerImpl::entriesFor(c.text, c.start, c.end), c.entries) << c.name;
}

class SelectionToolbarTest : public testing::Test {
protected:
    SelectionToolbarTest()
    {
        englishTexts();
        window.resize(600, 400);
        editor = new QPlainTextEdit(QStringLiteral("mixed-port: 7890\nmode: rule"), &window);
        editor->setGeometry(0, 0, 600, 400);
        window.show();
        controller = std::make_unique<ContextMenuControllerImpl>(editor);
    }

    void select(int from, int to)
    {
        // textCursor() returns a copy, so the change takes effect only through setTextCursor
        // below.
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(from);
        // KeepAnchor leaves the anchor at from; with from equal to to the selection is empty.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }

    QStringList buttons() const
    {
        QStringList names;
        if (controller->toolbar()) {
            for (const QPushButton* b : controller->toolbar()->findChildren<QPushButton*>())
                names.append(b->text());
        }
        return names;
    }

    QPushButton* button(const char* name) const
    {
        // Call this only while a toolbar is shown, since toolbar() is dereferenced here.
        return controller->toolbar()->findChild<QPushButton*>(QString::fromUtf8(name));
    }

    QWidget window;
    QPlainTextEdit* editor;
    // Declared last, so it is destroyed first, while the editor it was given still exists; the
    // window then deletes the editor as its child.
    std::unique_ptr<ContextMenuControllerImpl> controller;
};

TEST_F(SelectionToolbarTest, CopyKeepsTheToolbarAndCutClosesIt)
{
    select(0, 10);
    controller->show(QPoint(40, 200), QPoint(80, 220));
    ASSERT_NE(controller->toolbar(), nullptr);
    EXPECT_EQ(buttons(),
        (QStringList{QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Cut"),
            QStringLiteral("Select all")}));
    button("copyButton")->click();
    ASSERT_NE(controller->toolbar(), nullptr) << "copying keeps the selection";
    button("selectAllButton")->click();
    ASSERT_NE(controller->toolbar(), nullptr);
    EXPECT_EQ(buttons(), (QStringList{QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Cut")}))
        << "everything is selected";
    // Select all came before, so the cut takes the whole text and not just the first ten
    // characters.
    button("cutButton")->click();
    EXPECT_EQ(controller->toolbar(), nullptr) << "the selection collapsed";
    EXPECT_TRUE(editor->toPlainText().isEmpty());
}

TEST_F(SelectionToolbarTest, ShownWithoutASelectionItOffersPasteUntilTheNextChange)
{
    select(4, 4);
    controller->show(QPoint(40, 200));
    EXPECT_EQ(buttons(), QStringList{QStringLiteral("Paste")});
    QGuiApplication::clipboard()->setText(QStringLiteral("tun"));
    button("pasteButton")->click();
    EXPECT_EQ(controller->toolbar(), nullptr);
    // The caret stood at 4, so "tun" lands between "mixe" and "d-port".
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("mixetund-port")));
}

TEST_F(SelectionToolbarTest, ItStandsAboveTheSelectionOrBelowItWhenThereIsNoRoom)
{
    struct Case {
        const char* name;
        QPoint primary;
        QPoint secondary;
        bool above;
    };
    const Case cases[] = {
        {"room above", QPoint(300, 200), QPoint(300, 220), true},
        {"at the top", QPoint(300, 4), QPoint(300, 24), false},
    };
    select(0, 5);
    for (const Case& c : cases) {
        // The second round calls show while the first toolbar is still up, which is what the count
        // of visible toolbars below relies on.
        controller->show(c.primary, c.secondary);
        const QRect bar = controller->toolbar()->geometry();
        if (c.above) {
            EXPECT_LT(bar.bottom(), c.primary.y()) << c.name;
        } else {
            EXPECT_GT(bar.top(), c.secondary.y()) << c.name;
        }
        EXPECT_NEAR(bar.center().x(), c.primary.x(), 1) << c.name;
    }
    QCoreApplication::processEvents();  // the replaced toolbar is gone
    int shown = 0;
    for (const QWidget* w : window.findChildren<QWidget*>(QStringLiteral("selectionToolbar")))
        shown += w->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "a new toolbar replaces the one shown";
    controller->hide();
    EXPECT_EQ(controller->toolbar(), nullptr);
}

}  // namespace
}  // namespace veskar
