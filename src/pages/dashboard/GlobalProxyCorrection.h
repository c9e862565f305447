#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

struct ProxiesContext;

/// A global main group that the core left on "DIRECT" or "REJECT" is moved to its first real
/// node: the choice is recorded in the profile and the core is told at once, so the card and the
/// traffic agree without waiting for the next apply. Nothing happens when the group is on a node
/// already or holds no other one. A core that refuses the change leaves the record in place; the
/// next apply sends it again.
/// A refusal is said in a toast of the window.
QCoro::Task<void> correctGlobalProxy(const ProxiesContext& context, const QString& mainGroupName);

}  // namespace veskar
