#include "widgets/GrowingTextField.h"
#include "TestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr int kMaxLines = 5;

// A field in a form column of a given width, as the address fields of the dialogs stand.
struct Form {
    explicit Form(const QString& text)
    {
        auto* column = new QVBoxLayout(&host);
        field = new GrowingTextField(text, kMaxLines);
        column->addWidget(field);
        column->addStretch(1);
        host.resize(300, 500);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        settle();
    }
    // The field asks for a new height, then the form lays it out again.
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
        }
    }
    QWidget host;
    GrowingTextField* field;
};

QString address(int length)
{
    QString text = QStringLiteral("https://sub.example.com/api/v1/client/subscribe?token=");
    while (text.size() < length) {
        text += QStringLiteral("0123456789abcdef");
    }
    return text.left(length);
}

// One-line fields grow with a wrapped address up to their limit, show all of it while it fits,
// scroll only beyond the limit and never sideways.
TEST(GrowingTextField, GrowsWithAWrappedAddressAndNeverScrollsSideways)
{
    const int oneLine = Form(QStringLiteral("https://a.example")).field->height();
    const struct {
        const char* name;
        QString text;
        bool taller;
        bool scrolls;
    } cases[] = {
        {"short", QStringLiteral("https://a.example"), false, false},
        {"empty", QString(), false, false},
        {"two lines of address", address(60), true, false},
        {"four lines of address", address(120), true, false},
        {"far past the limit", address(1200), true, true},
    };
    int tallest = 0;
    for (const auto& c : cases) {
        Form form(c.text);
        GrowingTextField* field = form.field;
        EXPECT_FALSE(field->horizontalScrollBar()->isVisible()) << c.name;
        EXPECT_EQ(field->horizontalScrollBar()->maximum(), 0) << c.name;
        EXPECT_EQ(field->height() > oneLine, c.taller) << c.name << " " << field->height();
        // All of the text is in sight unless it is longer than the limit.
        EXPECT_EQ(field->verticalScrollBar()->maximum() > 0, c.scrolls) << c.name;
        EXPECT_EQ(field->verticalScrollBar()->isVisible(), c.scrolls) << c.name;
        tallest = std::max(tallest, field->height());
        if (c.scrolls) {
            EXPECT_EQ(field->height(), tallest) << c.name << " stops growing at its limit";
        }
    }
    EXPECT_LE(tallest, Form(address(1200)).field->sizeHint().height());
}

// Typed into or given a new width, the field follows its wrapped text.
TEST(GrowingTextField, FollowsItsTextAndWidth)
{
    Form form(QStringLiteral("https://a.example"));
    const int oneLine = form.field->height();
    form.field->setText(address(120));
    Form::settle();
    const int wrapped = form.field->height();
    EXPECT_GT(wrapped, oneLine);
    form.host.resize(600, 500);
    Form::settle();
    EXPECT_LT(form.field->height(), wrapped) << "wider, the address takes fewer lines";
    EXPECT_EQ(form.field->verticalScrollBar()->maximum(), 0);
    form.field->setText(QStringLiteral("https://a.example"));
    Form::settle();
    EXPECT_EQ(form.field->height(), oneLine);
}

}  // namespace
}  // namespace veskar
