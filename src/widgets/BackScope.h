#pragma once

#include <QWidget>

namespace veskar {

/// Wraps the home page's content and shows its child. A back request (Escape) that nothing
/// inside took goes to the nearest navigator, which closes its top route when it can.
class BackScope : public QWidget {
    Q_OBJECT
public:
    explicit BackScope(QWidget* child, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace veskar
