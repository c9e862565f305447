#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace veskar {

class Route;

/// Secondary content over the page, in the form that suits the view mode at the moment of
/// the call: a bottom sheet or a full page in mobile view, a side sheet sliding in from the
/// right edge otherwise. Each opens on the navigator a sub-page would
/// (`SubPage::navigatorAround`) and takes the body; without a navigator nothing opens.
namespace Sheets {
struct SheetOptions {
    bool isScrollControlled = true;
    int width = 320;  // the side sheet's largest width
};
/// Completes with the value the sheet closes with, or none.
QCoro::Task<std::optional<QVariant>> showSheet(QWidget* context, QWidget* body, const QString& title,
    SheetOptions options = {});
/// The side sheet of showSheet: a title bar with a close button above the body.
QCoro::Task<std::optional<QVariant>> showModalSideSheet(QWidget* context, QWidget* body, const QString& title,
    int maxWidth, bool isScrollControlled);

struct ExtendPageOptions {
    std::optional<int> width;  // the side sheet's width; 300 when none
    bool isBlur = true;  // blur the page behind
    bool isScaffold = false;  // a back control instead of the close button
    std::function<QString()> titleSource;  // the title after a change of language; none: it stays
};
/// A sub-page in a scaffold: a full page in mobile view, else a side sheet of a fixed
/// width over the dimmed page. Its route, or none without a navigator.
Route* showExtendPage(QWidget* context, QWidget* body, const QString& title, ExtendPageOptions options = {});
}  // namespace Sheets

}  // namespace veskar
