#pragma once

#include "widgets/Navigator.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace veskar {

/// The application's table of named pages on one navigator: screens register the page of a
/// name once, and anyone opens it by name with an argument and awaits its result. Names
/// without a registered page open nothing.
class NamedRoutes {
public:
    /// Makes the page of a route from the route's argument (none when the argument is unfit).
    using Builder = std::function<QWidget*(const QVariant& argument)>;

    explicit NamedRoutes(Navigator* navigator);

    /// Registers the page of a name (replacing an earlier one).
    void add(const QString& name, Builder builder);
    bool has(const QString& name) const { return m_builders.count(name) > 0; }

    /// Opens the page of the name over the pages open now and completes with its result once
    /// it has closed; none at once when the name has no page or the argument gave none.
    QCoro::Task<std::optional<QVariant>> pushNamed(QString name, QVariant argument = {});
    /// Closes every page and modal route above the first screen, the topmost first.
    void popToFirst() { popToFirst(m_navigator); }
    static void popToFirst(Navigator* navigator);

private:
    QPointer<Navigator> m_navigator;
    std::map<QString, Builder> m_builders;
};

}  // namespace veskar
