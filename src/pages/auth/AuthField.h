#pragma once

#include "widgets/Themed.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QHBoxLayout;

namespace veskar {

class IconButton;
class IconView;

/// One field of a signed-out form: its caption above, the text box with a leading icon (and,
/// for a password, an eye button that shows or hides the text), room for a widget at its end,
/// and under it the message of a failed check.
class AuthField : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Config {
        QString objectName;
        QString icon;
        QString caption;
        QString hint;
        bool password = false;
    };

    explicit AuthField(const Config& config, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    void setCaption(const QString& caption);
    void setHint(const QString& hint);
    /// The widget at the end of the text box (the field takes it).
    void setTrailing(QWidget* widget);
    /// The message under the field; none hides it.
    void setMessage(const std::optional<QString>& message);
    QString message() const;
    /// Whether a password field shows its text.
    bool isTextShown() const;
    IconButton* eyeButton() const { return m_eye; }

signals:
    /// Enter in the text box.
    void submitted();
    void textEdited(const QString& text);

protected:
    void applyTheme() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeParts();
    void showText(bool shown);

    QLabel* m_caption;
    QLineEdit* m_edit;
    IconView* m_leading;
    QHBoxLayout* m_row;
    IconButton* m_eye = nullptr;
    QLabel* m_message;
};

}  // namespace veskar
