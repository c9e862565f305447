#include "widgets/OptionsDialog.h"

#include "widgets/RadioRow.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace veskar {
namespace {

constexpr int kOptionsWidth = 250;

/// The options' column: as tall as all its rows where the window has room; in a lower window it
/// scrolls, and each row keeps its height rather than being squeezed over its neighbours.
class OptionsScroll : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        // One row stays in sight however low the window is.
        const QSize all = sizeHint();
        const int row = m_rowHeight > 0 ? m_rowHeight : all.height();
        return {all.width(), std::min(all.height(), row)};
    }
    void setRowHeight(int height) { m_rowHeight = height; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Up and Down move the focus between the options (the dialog's keys), not the view.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            event->ignore();
            return;
        }
        QScrollArea::keyPressEvent(event);
    }

private:
    int m_rowHeight = 0;
};

}  // namespace

OptionsDialog::OptionsDialog(const ListItemHost::OptionsRequest& request, QWidget* parent)
    : DialogOf(request.title, nullptr, parent)
{
    setObjectName(QStringLiteral("optionsDialog"));
    auto* content = new QWidget;
    content->setFixedWidth(kOptionsWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 16, 8, 16);
    column->setSpacing(0);
    for (const QVariant& option : request.options) {
        const QString label = request.textBuilder ? request.textBuilder(option) : option.toString();
        auto* row = new RadioRow(label, option, request.value);
        row->setObjectName(QStringLiteral("optionRow"));
        row->setPadding(QMargins(12, 0, 16, 0));
        row->setHorizontalTitleGap(8);
        row->setSizePolicy(row->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        connect(row, &RadioRow::chosen, this, [this](const QVariant& value) { finish(value); });
        column->addWidget(row);
        m_rows.append(row);
    }
    auto* scroll = new OptionsScroll;
    scroll->setObjectName(QStringLiteral("optionsScroll"));
    // The rows inside take the focus and show it; the scroll area itself would be a stop that
    // shows nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    if (!m_rows.isEmpty()) {
        scroll->setRowHeight(m_rows.first()->sizeHint().height());
    }
    m_scroll = scroll;
    setContent(scroll);
}

void OptionsDialog::focusRow(RadioRow* row, Qt::FocusReason reason)
{
    row->setFocus(reason);
    m_scroll->ensureWidgetVisible(row, 0, 0);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    DialogOf::showEvent(event);
    // Keyboard users start on the current option, where Enter keeps it and the arrows lead on.
    // (The window coming back from being minimised leaves the focus where it was.)
    if (m_rows.isEmpty() || event->spontaneous()) {
        return;
    }
    const auto current =
        std::find_if(m_rows.begin(), m_rows.end(), [](const RadioRow* row) { return row->isSelected(); });
    focusRow(current != m_rows.end() ? *current : m_rows.first(), Qt::OtherFocusReason);
}

void OptionsDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const auto focused = std::find(m_rows.begin(), m_rows.end(), focusWidget());
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && focused != m_rows.end()) {
        const qsizetype at = std::distance(m_rows.begin(), focused) + (key == Qt::Key_Down ? 1 : -1);
        focusRow(m_rows.at(std::clamp<qsizetype>(at, 0, m_rows.size() - 1)), Qt::TabFocusReason);
        event->accept();
        return;
    }
    DialogOf::keyPressEvent(event);
}

QCoro::Task<std::optional<QVariant>> OptionsDialog::show(QWidget& context, const ListItemHost::OptionsRequest& request)
{
    return openDialog(&context, new OptionsDialog(request));
}

}  // namespace veskar
