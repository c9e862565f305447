#pragma once

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace veskar {

struct PlansContext;

/// Opens a plan's detail page from elsewhere (the subscription card, the node selector, the
/// account centre): a progress dialog while the plan is fetched, then the page. A failure shows
/// "Failed to get plan info" with its reason and then `openPlans`; a plan id below 1 goes to
/// `openPlans` at once. Nothing is shown once `context` has gone.
QCoro::Task<> openPlanDetailFor(QWidget* context, const PlansContext& plans, qint64 planId,
    std::function<void()> openPlans);

}  // namespace veskar
