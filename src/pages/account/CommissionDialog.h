#pragma once

#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

class QPushButton;
class QVBoxLayout;

namespace veskar {

class PlainLabel;
class ProgressSpinner;
class ScreenServices;

/// What the commission dialogs share: the balance line, the fields' column, the spinner under
/// it, Cancel and the confirm button, and one panel request at a time whose true answer closes
/// the dialog with true.
class CommissionDialog : public DialogOf<bool> {
    Q_OBJECT
public:
    /// Opens the dialog over the window (a tap outside does not close it); true once the panel
    /// took the request, false when the user cancelled.
    static QCoro::Task<bool> ask(QWidget* context, CommissionDialog* dialog);

protected:
    CommissionDialog(ScreenServices& services, qint64 balanceCents, const QString& name, QWidget* parent = nullptr);

    /// Where the fields go, below the balance line.
    QVBoxLayout* fields() const { return m_fields; }
    bool isBusy() const { return m_busy; }
    ScreenServices& services() const { return m_services; }
    /// The confirm action: checks the fields, then `send`s.
    virtual QCoro::Task<void> submit() = 0;
    /// Disables what the dialog adds to the fields while a request runs.
    virtual void setFieldsEnabled(bool enabled);
    /// Runs the request busy; a false answer shows `failedText`, a failure that text, ": " and
    /// the failure's.
    QCoro::Task<void> send(QCoro::Task<bool> request, QString failedText);
    /// The title and the confirm button's text, with the shared texts around them.
    void setTexts(const QString& title, const QString& confirm);

private:
    void setBusy(bool busy);

    ScreenServices& m_services;
    qint64 m_balance;
    bool m_busy = false;
    PlainLabel* m_balanceLine;
    QVBoxLayout* m_fields;
    ProgressSpinner* m_spinner;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

}  // namespace veskar
