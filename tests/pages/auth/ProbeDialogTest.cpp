/*
 * Checks what a caller of the gateway probe dialog receives for each way of closing it. One
 * parameterised test opens the dialog through a Navigator, compares the mode and reason rows,
 * answers as the case says and then awaits the task that show() returned. Each ProbeCase holds the
 * network context, the answer and the expected row text and result.
 */
#include "AuthTestSupport.h"
#include "fakes/AwaitTask.h"
#include "pages/auth/GatewayProbeConfirmDialog.h"
#include "widgets/KeyValueRow.h"
#include "widgets/Navigator.h"
#include "widgets/TooltipText.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

enum class Answer { notNow, start, outside };

struct ProbeCase {
    const char* name;
    GatewayNetworkContext context;
    Answer answer;
    QString mode;
    // Three outcomes: true to start, false for the "not now" button, and nullopt when the dialog
    // was left without an answer.
    std::optional<bool> result;
};

// Lets GoogleTest print a case by its name when it reports the parameter.
std::ostream& operator<<(std::ostream& out, const ProbeCase& c)
{
    return out << c.name;
}

class ProbeDialogTest : public ::testing::TestWithParam<ProbeCase> { };

TEST_P(ProbeDialogTest, AnswersByTheButtonPressed)
{
    const ProbeCase& c = GetParam();
    ScopedTheme instant(instantRoutes());
    Navigator navigator;
    navigator.resize(800, 600);
    navigator.show();
    // The task is kept and not awaited yet, because it can finish only after the dialog has been
    // answered further down.
    QCoro::Task<std::optional<bool>> asking =
        GatewayProbeConfirmDialog::show(navigator, GatewayProbePrompt{QStringLiteral("timed out"), c.context});
    navigator.finishTransitions();
    auto* dialog = navigator.findChild<GatewayProbeConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->modeRow()->valueText()->fullText(), c.mode);
    EXPECT_EQ(dialog->reasonRow()->valueText()->fullText(), QStringLiteral("timed out"));
    switch (c.answer) {
    case Answer::notNow:
        QTest::mouseClick(dialog->notNowButton(), Qt::LeftButton);
        break;
    case Answer::start:
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        break;
    case Answer::outside:
        // Popping the route stands for dismissing the dialog without pressing either button.
        EXPECT_TRUE(navigator.maybePop());
        break;
    }
    navigator.finishTransitions();
    EXPECT_EQ(awaitTask(std::move(asking)), c.result);
}

// The last argument names each case after its "name" field, which therefore must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ProbeDialogTest,
    ::testing::Values(
        ProbeCase{"not_now", GatewayNetworkContext::tunnel, Answer::notNow, QStringLiteral("Connected"), false},
        ProbeCase{"start", GatewayNetworkContext::direct, Answer::start, QStringLiteral("Direct"), true},
        ProbeCase{"outside", GatewayNetworkContext::tunnel, Answer::outside, QStringLiteral("Connected"),
            std::nullopt}),
    [](const auto& shown) { return std::string(shown.param.name); });

}  // namespace
}  // namespace veskar
