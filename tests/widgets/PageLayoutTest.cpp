#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

// A failure text in a centred column keeps its lines whole: it wraps only where the column is
// narrower than the text, onto as many lines as it needs.
TEST(PageLayout, ACentredLabelWrapsIntoLinesItHasRoomFor)
{
    auto* text = new PlainLabel(QStringLiteral("The panel could not be reached"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* retry = new QPushButton(QStringLiteral("Retry"));
    std::unique_ptr<QWidget> box(PageLayout::centred({text, retry}));
    box->resize(720, 640);
    box->show();
    box->layout()->activate();
    QApplication::processEvents();
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the label is cut off";
    EXPECT_GT(text->width(), retry->width()) << "the label takes the column's width";
    EXPECT_LT(retry->width(), box->width()) << "a button keeps its own width";
}

}  // namespace
}  // namespace veskar
