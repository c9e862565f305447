#pragma once

#include "pages/support/TicketRules.h"
#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veskar {

class PlainLabel;

/// The form of a new ticket: subject, priority and message, checked when Create is pressed.
/// Create closes with the trimmed texts only when both hold something; Cancel closes with none.
class CreateTicketDialog : public DialogOf<TicketRules::Draft> {
    Q_OBJECT
public:
    explicit CreateTicketDialog(const TicketRules::Draft& draft, QWidget* parent = nullptr);

    /// Shows the form over the window around `context`, filled with `draft`; the texts the
    /// user confirmed, or none.
    static QCoro::Task<std::optional<TicketRules::Draft>> ask(QWidget* context, TicketRules::Draft draft);

    QLineEdit* subjectField() const { return m_subject; }
    QComboBox* levelChoice() const { return m_level; }
    QPlainTextEdit* messageField() const { return m_message; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool showsSubjectError() const;
    bool showsMessageError() const;

protected:
    void retranslate() override;
    void applyTheme() override;
    void changeEvent(QEvent* event) override;

private:
    void submit();
    void followSubjectDirection();

    QLineEdit* m_subject;
    PlainLabel* m_subjectError;
    PlainLabel* m_levelLabel;
    QComboBox* m_level;
    QPlainTextEdit* m_message;
    PlainLabel* m_messageError;
    QPushButton* m_cancel;
    QPushButton* m_create;
};

}  // namespace veskar
