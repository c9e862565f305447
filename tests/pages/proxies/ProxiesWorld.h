#pragma once

#include "pages/proxies/ProxiesServices.h"
#include "state/ControllerFixture.h"
#include "state/DelayTests.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace veskar {

/// The controller over a scripted core, with groups and a current profile set by the test, a
/// delay measurement that answers after a moment, and a window whose navigator holds the view.
struct ProxiesWorld : ControllerFixture {
    ProxiesWorld()
        : tests(controller, [this](const QString& url, const QString& name) -> QCoro::Task<Delay> {
              const QString u = url;
              const QString n = name;
              measured.append(n);
              // Nothing of the fixture is read after the wait: a measurement still waiting when
              // its test ends finishes during a later test, after this fixture is gone.
              const int reply = replies.value(n, 120);
              QTimer timer;
              timer.setSingleShot(true);
              timer.start(1);
              co_await timer;
              co_return Delay{n, u, reply};
          })
    {
        providers->profiles.setProfile(profile(QStringLiteral("p1")));
        providers->currentProfileId.set(QStringLiteral("p1"));
    }

    ProxiesServices services() { return ProxiesServices{&controller, providers.get(), selectors.get(), &tests}; }

    /// `count` nodes named "<prefix>-0001" and so on, in one selector group.
    static Group bigGroup(const QString& name, int count, const QString& prefix)
    {
        QStringList members;
        for (int i = 1; i <= count; ++i) {
            members.append(prefix + QStringLiteral("-%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        return group(name, members);
    }

    void setGroups(const QList<Group>& groups) { providers->groups.set(groups); }

    void setCurrentGroupName(const std::optional<QString>& name)
    {
        Profile p = providers->profiles.value().constFirst();
        p.currentGroupName = name;
        providers->profiles.setProfile(p);
    }

    std::optional<QString> currentGroupName() const
    {
        return providers->profiles.value().constFirst().currentGroupName;
    }

    DelayTests tests;
    QStringList measured;
    QMap<QString, int> replies;
};

/// A window with a navigator whose root page is `content`.
struct NavigatorWindow {
    explicit NavigatorWindow(QWidget* content, QSize size = {900, 700})
    {
        navigator.resize(size);
        navigator.setRootPage(content);
        navigator.show();
        QCoreApplication::processEvents();
    }
    Navigator navigator;
};

}  // namespace veskar
