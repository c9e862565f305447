/*
 * Answers a list row's requests for dialogs and sub-pages by handing them to the dialog and sheet
 * helpers. The two dialog calls give no result once the weakly held context widget is gone. Both
 * ways of opening a sub-page meet in openPage: one passes the row it was given, the other the
 * stored context.
 */
#include "widgets/NavigatorListItemHost.h"

#include "widgets/InputDialog.h"
#include "widgets/Navigator.h"
#include "widgets/OptionsDialog.h"
#include "widgets/Sheets.h"

namespace veskar {
namespace {

void openPage(QWidget* context, const ListItemHost::PageRequest& request)
{
    // Checked before request.body() runs, so that no page is built without a navigator to show it.
    if (!context || !Navigator::of(context) || !request.body)
        return;
    Sheets::ExtendPageOptions options;
    if (request.extendPageWidth)
        options.width = static_cast<int>(*request.extendPageWidth);
    options.isBlur = request.isBlur;
    options.isScaffold = request.isScaffold;
    options.titleSource = request.titleOf;
    Sheets::showExtendPage(context, request.body(), request.title, options);
}

}  // namespace

ListItemHost* NavigatorListItemHost::orOwn(ListItemHost* host, QWidget* row, std::unique_ptr<ListItemHost>& own)
{
    // A given host leaves `own` untouched. Otherwise the returned pointer is valid only while
    // `own` keeps its object; another call without a host replaces it.
    if (host)
        return host;
    own = std::make_unique<NavigatorListItemHost>(row);
    return own.get();
}

QCoro::Task<std::optional<QString>> NavigatorListItemHost::showInputDialog(InputRequest request)
{
    if (!m_context) {
        co_return std::nullopt;
    }
    auto asking = InputDialog::show(*m_context, request);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QVariant>> NavigatorListItemHost::showOptionsDialog(OptionsRequest request)
{
    if (!m_context) {
        co_return std::nullopt;
    }
    auto asking = OptionsDialog::show(*m_context, request);
    co_return co_await std::move(asking);
}

ViewMode NavigatorListItemHost::viewMode() const
{
    const Navigator* navigator = m_context ? Navigator::of(m_context) : nullptr;
    return navigator ? navigator->viewMode() : ViewMode::desktop;
}

void NavigatorListItemHost::openContainer(QWidget* row, const PageRequest& request)
{
    // In the mobile view the sheets open a sub-page as a full page with a back control.
    openPage(row, request);
}

void NavigatorListItemHost::showExtendPage(const PageRequest& request)
{
    openPage(m_context, request);
}

}  // namespace veskar
