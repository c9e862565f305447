/*
 * Puts the tools entry at the top of an otherwise empty page and calls initPageState() whenever
 * the page becomes the current one.
 */
#include "pages/tools/AccountToolsPage.h"

#include "pages/tools/ToolsContext.h"
#include "pages/tools/ToolsEntry.h"
#include "state/StateSelectors.h"

#include <QVBoxLayout>

namespace veskar {

AccountToolsPage::AccountToolsPage(const ToolsContext& context, QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("accountToolsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, theme().tokens().spacing.s, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ToolsEntry(context));
    column->addStretch();
    m_isCurrent = context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::profile, nullptr});
    // The signal also comes when the page stops being current, hence the check. The member's
    // shared_ptr keeps the selector alive for this connection.
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    });
    // Made when it is first shown, it is the current page already.
    if (m_isCurrent->value()) {
        initPageState(this);
    }
}

AccountToolsPage::~AccountToolsPage() = default;

}  // namespace veskar
