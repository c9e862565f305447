#pragma once

#include <QWidget>

namespace veskar {

class WindowHeader;

/// Lays the page out below a strip as high as the title bar and the title bar over that strip,
/// so nothing of the page is drawn under it.
class WindowHeaderContainer : public QWidget {
    Q_OBJECT

public:
    /// Takes `page` as a child.
    explicit WindowHeaderContainer(QWidget* page, QWidget* parent = nullptr);

    WindowHeader* header() const { return m_header; }
    QWidget* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_page;
    WindowHeader* m_header;
};

}  // namespace veskar
