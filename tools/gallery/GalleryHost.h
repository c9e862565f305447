#pragma once

#include "widgets/ListItemHost.h"

namespace veskar {

/// Opens the rows' dialogs as stock input dialogs over the gallery, without an event loop
/// of their own; sub-pages are not opened.
class GalleryHost : public ListItemHost {
public:
    explicit GalleryHost(QWidget* window) : m_window(window) { }
    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) override;
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest request) override;
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const PageRequest&) override { }
    void showExtendPage(const PageRequest&) override { }

private:
    QWidget* m_window;
};

}  // namespace veskar
