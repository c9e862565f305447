#include "widgets/AddedItemsView.h"

#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/SuperGrid.h"

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace veskar {
namespace {

constexpr int addBox = 24;
constexpr int addIcon = 20;
// The add button sticks out beyond the card's corner this far, into the spacing around it, as
// the grid's delete button does: it covers the card's corner and not what the card shows.
constexpr int addOverhang = 8;
// The width a card is measured at before the sheet has laid it out.
constexpr int hintWidth = 160;

int cardHeight(const GridItem& card, int width)
{
    const int natural = card.heightForWidth(width);
    return natural > 0 ? natural : width / 2;
}

// A card that is not on the grid, drawn at the size of its cell and at one pixel per pixel:
// every card's text keeps the size of its style, and a title too long for the cell is cut
// the way the card cuts it on the grid.
class CardPreview : public QWidget {
public:
    explicit CardPreview(GridItem* card, QWidget* parent = nullptr) : QWidget(parent), m_card(card)
    {
        setObjectName(QStringLiteral("addableCard"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_card ? cardHeight(*m_card, width) : 0; }
    QSize sizeHint() const override { return {hintWidth, heightForWidth(hintWidth)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!m_card || size().isEmpty())
            return;
        m_card->resize(size());
        m_picture = m_card->grab();
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPointer<GridItem> m_card;
    QPixmap m_picture;
};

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
    // The cards it holds take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(grid, &SuperGrid::addedItemsChanged, this, &AddedItemsView::rebuild);
    rebuild(grid->addedItems());
}

void AddedItemsView::rebuild(const QList<GridItem*>& items)
{
    // The button pressed may be among them: each goes once its signal has returned, and
    // leaves the sheet now.
    for (const auto& [cell, add] : std::exchange(m_adds, {})) {
        add->hide();
        add->setParent(nullptr);
        add->deleteLater();
    }
    while (m_grid->count() > 0) {
        GridItem* cell = m_grid->takeItem(0);
        cell->hide();
        cell->deleteLater();
    }
    for (GridItem* card : items) {
        const GridParentData& spans = card->parentData();
        auto* cell = new GridItem(new CardPreview(card), spans.crossAxisCellCount, spans.mainAxisCellCount);
        // Over the cell's corner, on the grid's parent so the part beyond the cell still shows.
        auto* add = new IconButton(QStringLiteral("add"), m_grid->parentWidget());
        add->setObjectName(QStringLiteral("addCardButton"));
        add->setFilled(true);
        add->setBoxSize(addBox);
        add->setIconSize(addIcon);
        connect(add, &IconButton::clicked, this, [this, card] {
            if (m_superGrid)
                m_superGrid->addItem(card);
        });
        add->show();
        cell->installEventFilter(this);
        m_adds.append({cell, add});
        m_grid->addItem(cell);
    }
    placeAddButtons();
}

bool AddedItemsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeAddButtons();
    return Themed<QWidget>::eventFilter(watched, event);
}

void AddedItemsView::placeAddButtons()
{
    for (const auto& [cell, add] : std::as_const(m_adds)) {
        const QRect r(m_grid->mapTo(add->parentWidget(), cell->pos()), cell->size());
        add->setGeometry(r.right() + 1 + addOverhang - addBox, r.top() - addOverhang, addBox, addBox);
        add->raise();
    }
}

}  // namespace veskar
