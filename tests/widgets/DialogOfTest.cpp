#include "widgets/DialogOf.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

// A dialog that answers with a text when told to.
class TextDialog : public DialogOf<QString> {
public:
    TextDialog() : DialogOf(QStringLiteral("Name")) { }
    void answer(const QString& text) { finish(text); }
};

class DialogOfTest : public testing::Test {
protected:
    DialogOfTest() : m_theme(instantRoutes())
    {
        englishTexts();
        navigator.resize(800, 600);
        navigator.setRootPage(new QLabel);
        navigator.show();
    }

    QWidget* context() const { return navigator.topPage()->content(); }
    int openDialogs() const { return static_cast<int>(navigator.routes().size()) - 1; }

    ScopedTheme m_theme;
    Navigator navigator;
};

// Only the dialog's own finish gives an answer, and only its first one; whatever else closes
// it (the dialog itself, the barrier or back action, a close of its route with some value)
// gives none.
TEST_F(DialogOfTest, OnlyTheFirstFinishOfAnOpenDialogAnswers)
{
    struct Case {
        const char* name;
        std::function<void(TextDialog&, Navigator&)> end;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"finished", [](TextDialog& d, Navigator&) { d.answer(QStringLiteral("a")); }, QStringLiteral("a")},
        {"finished twice: the first answer stays",
            [](TextDialog& d, Navigator&) {
                d.answer(QStringLiteral("a"));
                d.answer(QStringLiteral("b"));
            },
            QStringLiteral("a")},
        {"dismissed by itself", [](TextDialog& d, Navigator&) { d.dismiss(); }, std::nullopt},
        {"dismissed, then finished late",
            [](TextDialog& d, Navigator&) {
                d.dismiss();
                d.answer(QStringLiteral("late"));
            },
            std::nullopt},
        {"back action", [](TextDialog&, Navigator& n) { n.maybePop(); }, std::nullopt},
        {"its route closed with a value from outside",
            [](TextDialog& d, Navigator&) { Route::of(&d)->close(QStringLiteral("forged")); }, std::nullopt},
    };
    for (const Case& c : cases) {
        auto* dialog = new TextDialog;
        auto asking = openDialog(context(), dialog);
        ASSERT_EQ(openDialogs(), 1) << c.name;
        EXPECT_EQ(navigator.topRoute()->kind(), RouteKind::dialog) << c.name;
        c.end(*dialog, navigator);
        navigator.finishTransitions();
        EXPECT_EQ(awaitTask(std::move(asking)), c.answer) << c.name;
        EXPECT_EQ(openDialogs(), 0) << c.name;
    }
}

// A dialog that was never shown answers nothing when told to finish.
TEST_F(DialogOfTest, ADialogNotShownIgnoresItsFinish)
{
    TextDialog loose;
    loose.answer(QStringLiteral("a"));
    EXPECT_FALSE(loose.resultSlot()->has_value());
}

TEST_F(DialogOfTest, TheOptionsShapeTheRoute)
{
    struct Case {
        const char* name;
        DialogOptions options;
        bool dismissible;
        bool blurred;
        QString barrierLabel;
        bool stillOpenAfterBack;
    };
    bool backTaken = false;
    const Case cases[] = {
        {"plain", DialogOptions(), true, false, QString(), false},
        {"kept open", DialogOptions().keepOpen(), false, false, QString(), true},
        {"blurred", DialogOptions().blurBehind(QStringLiteral("Dismiss")), true, true, QStringLiteral("Dismiss"),
            false},
        {"own back action", DialogOptions().keepOpen().onBack([&backTaken] { backTaken = true; }), false, false,
            QString(), true},
    };
    for (const Case& c : cases) {
        backTaken = false;
        auto asking = openDialog(context(), new TextDialog, c.options);
        Route* route = navigator.topRoute();
        EXPECT_EQ(route->barrierDismissible(), c.dismissible) << c.name;
        EXPECT_EQ(route->blurBehind(), c.blurred) << c.name;
        EXPECT_EQ(route->barrierLabel(), c.barrierLabel) << c.name;
        navigator.maybePop();
        EXPECT_EQ(route->isOpen(), c.stillOpenAfterBack) << c.name;
        EXPECT_EQ(backTaken, bool(c.options.backAction())) << c.name;
        if (route->isOpen()) {
            route->close();
        }
        navigator.finishTransitions();
        EXPECT_FALSE(awaitTask(std::move(asking)).has_value()) << c.name;
    }
}

// Without a window around the context nothing opens: the dialog goes at once, a builder is
// never called, and the answer is none.
TEST_F(DialogOfTest, WithoutAWindowNothingOpens)
{
    QLabel loose;
    for (QWidget* where : {static_cast<QWidget*>(&loose), static_cast<QWidget*>(nullptr)}) {
        auto* dialog = new TextDialog;
        QPointer<TextDialog> guard(dialog);
        EXPECT_FALSE(awaitTask(openDialog(where, dialog)).has_value());
        EXPECT_TRUE(guard.isNull()) << "the dialog is not left behind";
        bool built = false;
        auto build = [&built](QSize) {
            built = true;
            return new TextDialog;
        };
        EXPECT_FALSE(awaitTask(openDialog(where, build)).has_value());
        EXPECT_EQ(showDialog(where, build), nullptr);
        EXPECT_FALSE(built);
        auto* shown = new TextDialog;
        QPointer<TextDialog> shownGuard(shown);
        EXPECT_EQ(showDialog(where, shown), nullptr);
        EXPECT_TRUE(shownGuard.isNull());
    }
    EXPECT_EQ(openDialogs(), 0);
}

// A builder is given the size of the window the dialog will lie over, also from a widget deep
// inside a page.
TEST_F(DialogOfTest, ABuilderIsGivenTheWindowsSize)
{
    auto* deep = new QWidget(context());
    QSize given;
    auto build = [&given](QSize window) {
        given = window;
        return new TextDialog;
    };
    auto asking = openDialog(deep, build);
    EXPECT_EQ(given, navigator.size());
    static_cast<TextDialog*>(navigator.topRoute()->content())->answer(QStringLiteral("x"));
    navigator.finishTransitions();
    EXPECT_EQ(awaitTask(std::move(asking)), QStringLiteral("x"));
}

// A dialog without a result is shown and left to close itself, or waited for until it has.
TEST_F(DialogOfTest, ADialogWithoutAResultIsShownOrWaitedFor)
{
    auto* surface = new DialogSurface;
    EXPECT_EQ(showDialog(context(), surface), surface);
    EXPECT_EQ(openDialogs(), 1);
    surface->dismiss();
    navigator.finishTransitions();
    EXPECT_EQ(openDialogs(), 0);

    auto* waited = new DialogSurface;
    QCoro::Task<> waiting = openDialog(context(), waited);
    EXPECT_EQ(openDialogs(), 1);
    waited->dismiss();
    navigator.finishTransitions();
    awaitTask(std::move(waiting));
    EXPECT_EQ(openDialogs(), 0);
}

}  // namespace
}  // namespace veskar
