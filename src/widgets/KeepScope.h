#pragma once

#include <QWidget>

#include <functional>

namespace veskar {

/// Holds a child made by a builder. With keep set the child lives on while the scope is out
/// of view (a page of a page view scrolled away keeps its state); without it the child is
/// let go when the scope is hidden and made anew when it is shown again.
class KeepScope : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*()>;
    KeepScope(Builder builder, bool keep, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    void setKeep(bool keep) { m_keep = keep; }
    bool keep() const { return m_keep; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();

    Builder m_builder;
    bool m_keep;
    QWidget* m_child = nullptr;
};

}  // namespace veskar
