#include "widgets/AddedItemsView.h"

#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/SuperGrid.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

// A card not on the grid has no size of its own yet: it is pictured at a width per column.
constexpr int pictureColumn = 40;

}  // namespace

AddedItemsView::AddedItemsView(SuperGrid* grid, QWidget* parent)
    : Themed<QWidget>(parent), m_superGrid(grid), m_grid(new Grid(8, 16, 16))
{
    setObjectName(QStringLiteral("addedItems"));
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(16, 16, 16, 16);
    innerLayout->addWidget(m_grid);
    innerLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(grid, &SuperGrid::addedItemsChanged, this, &AddedItemsView::rebuild);
    rebuild(grid->addedItems());
}

void AddedItemsView::rebuild(const QList<GridItem*>& items)
{
    while (m_grid->count() > 0) {
        GridItem* cell = m_grid->takeItem(0);
        cell->hide();
        cell->deleteLater();
    }
    for (GridItem* card : items) {
        const GridParentData& spans = card->parentData();
        const int width = pictureColumn * std::max(1, spans.crossAxisCellCount);
        card->resize(width, card->heightForWidth(width) > 0 ? card->heightForWidth(width) : width / 2);
        auto* picture = new PlainLabel;
        picture->setPixmap(card->grab());
        picture->setScaledContents(true);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* add = new IconButton(QStringLiteral("add"));
        add->setObjectName(QStringLiteral("addCardButton"));
        add->setFilled(true);
        add->setBoxSize(24);
        add->setIconSize(20);
        connect(add, &IconButton::clicked, this, [this, card] {
            if (m_superGrid)
                m_superGrid->addItem(card);
        });
        auto* cell = new QWidget;
        auto* stack = new QGridLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(picture, 0, 0);
        stack->addWidget(add, 0, 0, Qt::AlignTop | Qt::AlignRight);
        m_grid->addItem(new GridItem(cell, spans.crossAxisCellCount, spans.mainAxisCellCount));
    }
}

}  // namespace veskar
