/*
 * Runs the frame that the commission dialogs are built in and the single request each may have
 * under way. ask() opens a dialog and waits for its result; the confirm button calls the
 * subclass's submit(), which hands its request to send(). A true answer finishes the dialog, while
 * a false one or an exception releases the controls and shows a snack, so the user can try again.
 * m_busy blocks both a second submit and Escape during the request.
 */
#include "pages/account/CommissionDialog.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The dialog's width when the window has room.
constexpr int kCommissionDialogWidth = 360;

// The failure under the dialog's own heading, once: the panel layer may have headed it already.
QString headed(const QString& heading, const QString& failure)
{
    // With the heading "Transfer failed", the failure "no balance" becomes "Transfer failed: no
    // balance", while "Transfer failed: no balance" or a bare "Transfer failed" comes back
    // unchanged.
    const QString prefix = heading + QStringLiteral(": ");
    if (failure == heading || failure.startsWith(prefix)) {
        return failure;
    }
    return prefix + failure;
}

}  // namespace

CommissionDialog::CommissionDialog(ScreenServices& services, qint64 balanceCents, const QString& name, QWidget* parent)
    : DialogOf({}, nullptr, parent), m_services(services), m_balance(balanceCents)
{
    setObjectName(name + QStringLiteral("Dialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme().tokens().spacing.m);
    m_balanceLine = new PlainLabel;
    m_balanceLine->setObjectName(name + QStringLiteral("Balance"));
    column->addWidget(m_balanceLine);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(theme().tokens().spacing.m);
    column->addLayout(m_fields);
    m_spinner = new ProgressSpinner;
    m_spinner->hide();
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    setContent(content);
    setContentWidth(kCommissionDialogWidth);
    // Both buttons are made without text; a subclass has to call setTexts() to fill them, the
    // title and the balance line.
    m_cancel = addButton({}, name + QStringLiteral("Cancel"));
    m_confirm = addButton({}, name + QStringLiteral("Confirm"));
    connect(m_cancel, &QPushButton::clicked, this, &CommissionDialog::dismiss);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_busy) {
            submit();
        }
    });
}

QCoro::Task<bool> CommissionDialog::ask(QWidget* context, CommissionDialog* dialog)
{
    // Escape cancels, as Cancel does, but not while a request runs.
    QPointer<CommissionDialog> guard(dialog);
    DialogOptions options = DialogOptions().keepOpen().onBack([guard] {
        if (guard && !guard->isBusy()) {
            guard->dismiss();
        }
    });
    auto asking = openDialog(context, dialog, std::move(options));
    const std::optional<bool> done = co_await std::move(asking);
    // A dismissed dialog yields no value, which counts as false.
    co_return done.value_or(false);
}

// Does nothing by default; a subclass that adds inputs overrides it, and setBusy() calls it at the
// start and end of a request.
void CommissionDialog::setFieldsEnabled(bool)
{ }

QCoro::Task<void> CommissionDialog::send(QCoro::Task<bool> request, QString failedText)
{
    QPointer<CommissionDialog> self(this);
    const QString failed = failedText;
    setBusy(true);
    try {
        const bool done = co_await std::move(request);
        if (!self) {
            co_return;
        }
        if (done) {
            // The dialog closes still busy, so no button can be pressed again on the way out.
            finish(true);
            co_return;
        }
        // The controls are released before the snack on both failing paths, since the dialog stays
        // open for another attempt.
        setBusy(false);
        m_services.snack(this, failed);
    } catch (...) {
        if (!self) {
            co_return;
        }
        setBusy(false);
        m_services.snack(this, headed(failed, FailureText::of(std::current_exception(), FailureText::unknownError())));
    }
}

void CommissionDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_confirm->setEnabled(!busy);
    m_spinner->setVisible(busy);
    setFieldsEnabled(!busy);
}

void CommissionDialog::setTexts(const QString& title, const QString& confirm)
{
    const AppLocalizations& t = appLocalizations();
    setTitle(title);
    // m_balance is in cents and fixed at construction; calling this again changes the language,
    // not the amount.
    m_balanceLine->setText(
        t.currentCommissionBalance() + QStringLiteral("\uFF1A") + DisplayFormat::formatCnyFromCents(m_balance));
    m_cancel->setText(t.cancel());
    m_confirm->setText(confirm);
}

}  // namespace veskar
