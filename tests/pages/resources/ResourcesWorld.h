#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/resources/ResourcesActions.h"
#include "pages/resources/ResourcesContext.h"
#include "proxycore/ClashHandlerInterface.h"
#include "support/ScaffoldWindow.h"
#include "support/StateFixture.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>

namespace veskar {

/// Holds the core's answer to one update back until the test lets it through.
class GeoAnswerGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

/// The core's answer to an update: its text, or none when it does not answer in time.
struct GeoAnswer {
    QString text;
    bool answered = true;
};

/// The page's surroundings: a store, a clock, and the application's update and files as fakes
/// (the world is the actions). Updates of a type named in `held` wait until `release` lets
/// them through.
struct ResourcesWorld : ResourcesActions {
    ResourcesWorld() : context{services, *f.providers, *this}
    {
        services.clockSource = &clock;
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params) override
    {
        const UpdateGeoDataParams sent = params;
        sentJson.append(QString::fromStdString(sent.toJson().dump()));
        if (held.contains(sent.geoType)) {
            auto gate = std::make_shared<GeoAnswerGate>();
            gates[sent.geoType] = gate;
            co_await qCoro(gate.get(), &GeoAnswerGate::opened);
        }
        const GeoAnswer answer = answers.value(sent.geoType);
        if (!answer.answered) {
            throw CoreNoAnswerError(ActionMethod::updateGeoData);
        }
        co_return answer.text;
    }
    std::optional<FileInfo> fileInfo(const QString& fileName) const override
    {
        ++infoReads[fileName];
        return files.contains(fileName) ? std::optional(files.value(fileName)) : std::nullopt;
    }

    /// Lets a held update of the type through.
    void release(const QString& type)
    {
        held.remove(type);
        if (auto gate = gates.take(type)) {
            emit gate->opened();
        }
    }

    StateFixture f;
    FakeClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000)};
    FakeScreenServices services;
    ResourcesContext context;

    QMap<QString, FileInfo> files;
    QMap<QString, GeoAnswer> answers;
    QSet<QString> held;
    QMap<QString, std::shared_ptr<GeoAnswerGate>> gates;
    QStringList sentJson;
    mutable QMap<QString, int> infoReads;
};

/// A window around the page.
struct ResourcesWindow : test::ScaffoldWindow {
    explicit ResourcesWindow(QWidget* page, QSize size = {420, 720})
        : ScaffoldWindow(page, QStringLiteral("Resources"), size)
    { }
};

}  // namespace veskar
