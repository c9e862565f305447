#pragma once

#include "model/Enums.h"

#include <QList>
#include <QWidget>

#include <memory>

class QPushButton;

namespace veskar {

class ColorSchemeBox;
class GalleryDashboard;
class ListItemHost;
class SplashView;
class Switch;
struct RouteOutcome;

/// Every component of the kit in every state it has, in the light or the dark form of the
/// application's theme; follows theme changes without being rebuilt.
class GalleryPanel : public QWidget {
    Q_OBJECT
public:
    /// Shows the dashboard of `dashboard` when given one.
    GalleryPanel(Brightness brightness, ListItemHost* host, const GalleryDashboard* dashboard = nullptr,
        QWidget* parent = nullptr);
    ~GalleryPanel() override;

    Brightness brightness() const { return m_brightness; }
    /// Whether what the panel sets up after its first frame is done: the row caught opening is
    /// held part-way, and the dashboard has its account card and its title-bar controls.
    bool isSettled() const;

    // What the screenshot check measures.
    QList<Switch*> switches;
    ColorSchemeBox* systemBox = nullptr;
    ColorSchemeBox* selectedBox = nullptr;
    ColorSchemeBox* plainBox = nullptr;
    QPushButton* filledButton = nullptr;
    QPushButton* outlinedButton = nullptr;
    SplashView* splash = nullptr;
    SplashView* narrowSplash = nullptr;
    QWidget* dashboardFrame = nullptr;

private:
    QWidget* section(const QString& title, QWidget* content);
    QWidget* rows(ListItemHost* host);
    QWidget* controls();
    QWidget* cards();
    QWidget* colourChoices();
    QWidget* chipsAndText();
    QWidget* stockControls();
    QWidget* boxes();
    QWidget* gridAndChart();
    QWidget* startUp();
    QWidget* pageFrame();
    QWidget* editGrid();
    QWidget* homeNavigation();

    Brightness m_brightness;
    bool m_openingHeld = false;
    /// Holds the page frame's loading run open; the run ends when the panel goes.
    std::shared_ptr<RouteOutcome> m_endlessRun;
};

}  // namespace veskar
