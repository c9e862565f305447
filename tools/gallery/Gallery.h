#pragma once

#include "GalleryHost.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace veskar {

class ColorSchemeBox;
class GalleryDashboard;
class GalleryPanel;
class SwitchRow;

/// Every component of the kit, in the light and the dark form of the application's theme
/// side by side. The colour choices at the top change the application's theme; every
/// component repaints in place.
class Gallery : public QWidget {
    Q_OBJECT
public:
    explicit Gallery(QWidget* parent = nullptr);
    ~Gallery() override;

    QList<GalleryPanel*> panels() const { return m_panels; }
    QList<ColorSchemeBox*> seedChoices() const { return m_seeds; }
    /// Gives one row the keyboard focus, so the picture shows the focus look too.
    void showFocus();
    /// Whether every panel has done what it sets up after its first frame (see GalleryPanel).
    bool isSettled() const;

private:
    QWidget* header();
    void showSelection();

    GalleryHost m_host;
    std::unique_ptr<GalleryDashboard> m_dashboard;
    QList<ColorSchemeBox*> m_seeds;
    SwitchRow* m_pureBlack = nullptr;
    QList<GalleryPanel*> m_panels;
};

}  // namespace veskar
