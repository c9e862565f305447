#pragma once

#include <QStringList>

class QWidget;

namespace veskar {

struct DashboardContext;

/// The body of a network card's sheet: the named rows of the core settings, as they are on
/// the network settings page.
QWidget* networkSheetBody(const DashboardContext& context, const QStringList& rows);

}  // namespace veskar
