/*
 * Shows a remote section, shaped by the stored WebDAV account, above two fixed local rows, and
 * runs backups and restores for both. A change of the account setting, from the form, the file row
 * or elsewhere, comes back through its signal to rebuildRemote, which replaces the remote rows and
 * makes a new client. Backups and restores are coroutines that hand their work to the scaffold's
 * loading run and then show a message. The page or the client may go during a wait, so they are
 * held in weak pointers and checked again before use.
 */
#include "pages/backup/BackupPage.h"
#include "model/FailureText.h"

#include "control/DAVClient.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/backup/BackupActions.h"
#include "pages/backup/BackupContext.h"
#include "pages/backup/BackupRules.h"
#include "pages/backup/RecoveryOptionsDialog.h"
#include "pages/backup/WebDAVFormDialog.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconView.h"
#include "widgets/InputRow.h"
#include "widgets/ListHeader.h"
#include "widgets/ListItem.h"
#include "widgets/ListSection.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

namespace {

constexpr int kIndicatorSize = 12;

ListItem* tapRow(const QString& name)
{
    auto* row = new ListItem;
    row->setObjectName(name);
    row->setTappable(true);
    return row;
}

QPushButton* rowButton(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

/// The connectivity test's state: a spinner while it runs, then a green or red dot.
class BackupPage::Indicator : public Themed<QWidget> {
public:
    Indicator()
    {
        setObjectName(QStringLiteral("davConnectivity"));
        setFixedSize(kIndicatorSize, kIndicatorSize);
        m_spinner = new ProgressSpinner(this);
        m_spinner->setGeometry(rect());
    }
    BackupRules::Connectivity state() const { return m_state; }
    // The spinner is visible only while testing, and paintEvent draws nothing in that state, so
    // spinner and dot do not show together. The update is needed for a change from one dot colour
    // to the other, which leaves the spinner as it was.
    void setState(BackupRules::Connectivity state)
    {
        m_state = state;
        m_spinner->setVisible(state == BackupRules::Connectivity::testing);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_state == BackupRules::Connectivity::testing) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const bool dark = theme().isDark();
        // Green and red as the start button's: the state reads the same in either theme.
        p.setBrush(m_state == BackupRules::Connectivity::answered
                ? (dark ? QColor(0x43, 0xA0, 0x47) : QColor(0x4C, 0xAF, 0x50))
                : theme().colorScheme().error);
        p.drawEllipse(QRectF(rect()));
    }

private:
    ProgressSpinner* m_spinner;
    BackupRules::Connectivity m_state = BackupRules::Connectivity::testing;
};

BackupPage::BackupPage(const BackupContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("backupPage"));
    m_remoteHeader = new ListHeader;
    m_remote = new QWidget;
    m_remote->setObjectName(QStringLiteral("remoteSection"));
    m_remoteColumn = new QVBoxLayout(m_remote);
    m_remoteColumn->setContentsMargins(0, 0, 0, 0);
    m_remoteColumn->setSpacing(0);
    m_localHeader = new ListHeader;
    m_localBackup = tapRow(QStringLiteral("localBackupRow"));
    m_localRecovery = tapRow(QStringLiteral("localRecoveryRow"));
    connect(m_localBackup, &ListItem::tapped, this, &BackupPage::backupOnLocal);
    connect(m_localRecovery, &ListItem::tapped, this, &BackupPage::recoveryOnLocal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* list = generateListView({m_remoteHeader, m_remote, m_localHeader, m_localBackup, m_localRecovery});
    list->setObjectName(QStringLiteral("backupList"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(list);
    connect(&m_context.providers.appDAVSetting, &Watchable::changed, this, &BackupPage::rebuildRemote);
    // Must come last: it ends in retranslate, which writes to both headers and both local rows
    // without checking that they exist. The signal above reports later changes only, so the first
    // build is made by hand.
    rebuildRemote();
}

BackupPage::~BackupPage() = default;

void BackupPage::rebuildRemote()
{
    // Takes the first item until none is left. The gap added between the rows is an item without a
    // widget, so there only the item itself is deleted.
    while (QLayoutItem* item = m_remoteColumn->takeAt(0)) {
        // The file row may be the one whose signal led here: it goes once that has returned.
        if (QWidget* row = item->widget()) {
            // Hidden at once, because deletion waits for the event loop and the old row would
            // otherwise stay on screen beside the new ones. editAccount also relies on this to
            // tell whether its button was replaced.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    if (m_client) {
        // A backup or restore of the old client may still run: it ends with the page.
        disconnect(m_client, nullptr, this, nullptr);
    }
    const std::optional<DAV> account = m_context.providers.appDAVSetting.value();
    if (!account) {
        m_bindRow = tapRow(QStringLiteral("bindRow"));
        // Only the button at the row's end acts here, so the tapping that tapRow switched on is
        // taken back.
        m_bindRow->setTappable(false);
        m_bindRow->setLeading(new IconView(QStringLiteral("person")));
        m_bindButton = rowButton(QStringLiteral("bindButton"));
        connect(m_bindButton, &QPushButton::clicked, this, [this] { editAccount(std::nullopt); });
        m_bindRow->setTrailing(m_bindButton);
        m_remoteColumn->addWidget(m_bindRow);
        retranslate();
        return;
    }
    m_client = m_context.actions.makeClient(*account, this);
    m_accountRow = tapRow(QStringLiteral("accountRow"));
    m_accountRow->setTappable(false);
    m_accountRow->setLeading(new IconView(QStringLiteral("person")));
    m_accountRow->setTitle(account->user);
    m_accountRow->setToolTip(plainToolTip(account->user));
    auto* subtitle = new QWidget;
    auto* subtitleRow = new QHBoxLayout(subtitle);
    subtitleRow->setContentsMargins(0, 0, 0, 0);
    auto* connectivity = new PlainLabel;
    connectivity->setObjectName(QStringLiteral("connectivityLabel"));
    subtitleRow->addWidget(connectivity);
    m_indicator = new Indicator;
    subtitleRow->addWidget(m_indicator);
    subtitleRow->addStretch();
    m_accountRow->setSubtitleWidget(subtitle);
    m_editButton = rowButton(QStringLiteral("editButton"));
    // The account is captured as it was when the row was made. This stays current, since a change
    // of the setting replaces the row and the button with it.
    connect(m_editButton, &QPushButton::clicked, this, [this, account] { editAccount(account); });
    m_accountRow->setTrailing(m_editButton);

    // The request is left empty here; retranslate fills in the title, the current file name and
    // the default one.
    m_fileRow = new InputRow({}, m_context.host);
    m_fileRow->setObjectName(QStringLiteral("fileRow"));
    m_fileRow->setSubtitle(account->fileName);
    connect(m_fileRow, &InputRow::edited, this, &BackupPage::changeFileName);
    m_remoteBackup = tapRow(QStringLiteral("remoteBackupRow"));
    m_remoteRecovery = tapRow(QStringLiteral("remoteRecoveryRow"));
    connect(m_remoteBackup, &ListItem::tapped, this, &BackupPage::backupOnWebDAV);
    connect(m_remoteRecovery, &ListItem::tapped, this, &BackupPage::recoveryOnWebDAV);
    for (QWidget* row : QList<QWidget*>{m_accountRow, m_fileRow, m_remoteBackup, m_remoteRecovery}) {
        m_remoteColumn->addWidget(row);
    }
    // Index 1 puts the gap between the account row and the file row, so the rows have to be in the
    // column already.
    m_remoteColumn->insertSpacing(1, theme().tokens().spacing.xs);
    // The indicator is the connection's context, so the connection ends with its row.
    // showIndicator reads the current client, so a late answer from a replaced client cannot put
    // its own result on the new indicator.
    connect(m_client, &DAVClient::pinged, m_indicator, [this] { showIndicator(); });
    // The test was started when the client was made, so the present result is shown once by hand
    // and later ones follow by the signal.
    showIndicator();
    // Comes after the rows are made, because the account branch there writes to the button, the
    // file row and both remote rows with a check of the account row only.
    retranslate();
}

void BackupPage::showIndicator()
{
    if (m_indicator && m_client) {
        m_indicator->setState(BackupRules::connectivity(m_client->pingResult()));
    }
}

void BackupPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_remoteHeader->setTitle(texts.remote());
    m_localHeader->setTitle(texts.local());
    m_localBackup->setTitle(texts.backup());
    m_localBackup->setSubtitle(texts.localBackupDesc());
    m_localRecovery->setTitle(texts.recovery());
    m_localRecovery->setSubtitle(texts.localRecoveryDesc());
    if (m_bindRow) {
        m_bindRow->setTitle(texts.noInfo());
        m_bindRow->setSubtitle(texts.pleaseBindWebDAV());
        m_bindButton->setText(texts.bind());
    }
    if (m_accountRow) {
        if (auto* label = m_accountRow->findChild<PlainLabel*>(QStringLiteral("connectivityLabel"))) {
            label->setText(texts.connectivity());
        }
        m_editButton->setText(texts.edit());
        m_fileRow->setTitle(texts.file());
        // Replaced rows live on until the event loop deletes them, so this branch can run just
        // after the account was removed. The file name is then empty.
        ListItemHost::InputRequest request{texts.file(),
            m_context.providers.appDAVSetting.value() ? m_context.providers.appDAVSetting.value()->fileName : QString(),
            std::nullopt, QString::fromLatin1(BackupRules::kDefaultFileName)};
        m_fileRow->setRequest(request);
        m_remoteBackup->setTitle(texts.backup());
        m_remoteBackup->setSubtitle(texts.remoteBackupDesc());
        m_remoteRecovery->setTitle(texts.recovery());
        m_remoteRecovery->setSubtitle(texts.remoteRecoveryDesc());
    }
}

QCoro::Task<> BackupPage::editAccount(std::optional<DAV> account)
{
    // Kept for comparison after the form has closed: the form gives no answer here, so a setting
    // that differs from this is the sign of a change. Going from no account to one, or back,
    // counts as well.
    const std::optional<DAV> given = account;
    BackupActions& actions = m_context.actions;
    StateProviders& providers = m_context.providers;
    QPointer<BackupPage> self(this);
    // Read before the form opens and takes the focus. A weak pointer, because a changed account
    // deletes the button it points to.
    QPointer<QWidget> opener = QApplication::focusWidget();
    const bool fromButton = opener && (opener == m_bindButton || opener == m_editButton);
    auto showing = WebDAVFormDialog::show(this, providers, given);
    co_await std::move(showing);
    // Runs before the check of the page and uses only the local references, so a changed account
    // is saved even if the page went while the form was open.
    if (providers.appDAVSetting.value() != given) {
        // The account is kept when it is made: the application may end without its exit sequence.
        actions.saveSettings();
    }
    if (!self || !fromButton) {
        co_return;
    }
    // A changed account makes the remote rows anew, the button the form was opened from with
    // them: the focus goes to the one standing in its place (Edit, or Bind once the account is
    // gone), not on along the page to a row a Space would run. The new rows show once the events
    // already queued have run, so the focus follows them there.
    if (opener && opener->isVisible()) {
        // rebuildRemote hides the rows it replaces, so a button that is still visible was not
        // replaced and needs no successor.
        co_return;
    }
    QPushButton* standing = providers.appDAVSetting.value() ? m_editButton.data() : m_bindButton.data();
    if (!standing) {
        co_return;
    }
    // The call is bound to the button, which is inside the page, so it is dropped if either is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        standing,
        [this, standing] {
            QWidget* focused = QApplication::focusWidget();
            // The focus is moved only if nothing has it or it is within this page; a widget
            // elsewhere that has taken it meanwhile keeps it.
            if (standing->isVisible() && (!focused || focused == this || isAncestorOf(focused))) {
                standing->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
}

void BackupPage::changeFileName(const QString& fileName)
{
    StateProviders& providers = m_context.providers;
    const std::optional<DAV> changed = BackupRules::withFileName(providers.appDAVSetting.value(), fileName);
    if (changed) {
        // The setting goes first, because saveSettings keeps the values as they stand when it is
        // called. No value from withFileName means there is nothing to store.
        providers.appDAVSetting.set(changed);
        m_context.actions.saveSettings();
    }
}

QCoro::Task<> BackupPage::showBackupSuccess(QCoro::Task<bool> task)
{
    QPointer<BackupPage> self(this);
    QPointer<CommonScaffold> scaffold = CommonScaffold::of(this);
    if (!scaffold) {
        co_return;
    }
    const QString title = appLocalizations().backup();
    auto running = scaffold->loadingRun(std::move(task), title);
    const std::optional<bool> done = co_await std::move(running);
    // Only true counts as success. saveFile gives false when its dialog is cancelled, and then no
    // message is shown, nor is one for a run that ends without a value.
    if (self && done == true) {
        m_context.services.showMessage(this, title, appLocalizations().backupSuccess());
    }
}

QCoro::Task<> BackupPage::backupOnLocal()
{
    BackupActions& actions = m_context.actions;
    // The lambda captures nothing and takes the actions as a parameter, because the closure is
    // gone after this statement while the parameters live on in the coroutine's frame. The same
    // holds for the other tasks built this way.
    auto task = [](BackupActions& a) -> QCoro::Task<bool> {
        auto packing = a.backupData();
        const QByteArray bytes = co_await std::move(packing);
        auto saving = a.saveFile(bytes);
        co_return co_await std::move(saving);
    }(actions);
    auto showing = showBackupSuccess(std::move(task));
    co_await std::move(showing);
}

QCoro::Task<> BackupPage::backupOnWebDAV()
{
    if (!m_client) {
        co_return;
    }
    BackupActions& actions = m_context.actions;
    QPointer<DAVClient> client = m_client;
    auto task = [](BackupActions& a, QPointer<DAVClient> c) -> QCoro::Task<bool> {
        auto packing = a.backupData();
        const QByteArray bytes = co_await std::move(packing);
        // Packing is a wait during which the client may be destroyed, so it is checked again here.
        // The throw ends the task as a failure before anything is uploaded.
        if (!c) {
            throw DavError(QStringLiteral("failureAccountChangedDuringBackup"),
                "The WebDAV account changed while the backup was made");
        }
        auto uploading = c->backup(bytes);
        co_await std::move(uploading);
        // The upload gives no value of its own; reaching this line is the success that
        // showBackupSuccess looks for.
        co_return true;
    }(actions, client);
    auto showing = showBackupSuccess(std::move(task));
    co_await std::move(showing);
}

QCoro::Task<> BackupPage::recoveryOnLocal()
{
    QPointer<BackupPage> self(this);
    BackupActions& actions = m_context.actions;
    auto asking = RecoveryOptionsDialog::ask(this);
    const std::optional<RecoveryOption> option = co_await std::move(asking);
    // Besides an unanswered dialog, a page that is gone or no longer shown ends the restore here,
    // so no file dialog opens for a page the user has left.
    if (!self || !option || !self->isVisible()) {
        co_return;
    }
    std::optional<QByteArray> bytes;
    // The file is picked outside the scaffold's loading run, so a failure to read it has to be
    // caught and shown here.
    try {
        auto picking = actions.pickFile();
        bytes = co_await std::move(picking);
    } catch (const std::exception&) {
        if (self) {
            m_context.services.showMessage(this, appLocalizations().recovery(),
                FailureText::of(std::current_exception(), QString()));
        }
        co_return;
    }
    // No value means the dialog was cancelled. An empty file still counts as picked and goes on to
    // restore.
    if (!self || !bytes || !self->isVisible()) {
        co_return;
    }
    auto restoring = restore(*bytes, *option);
    co_await std::move(restoring);
}

QCoro::Task<> BackupPage::recoveryOnWebDAV()
{
    QPointer<BackupPage> self(this);
    // Taken before the question is asked, so the restore stays with the client whose row was
    // tapped, even if the account changes while the dialog is open.
    QPointer<DAVClient> client = m_client;
    auto asking = RecoveryOptionsDialog::ask(this);
    const std::optional<RecoveryOption> option = co_await std::move(asking);
    if (!self || !option || !client || !self->isVisible()) {
        co_return;
    }
    QPointer<CommonScaffold> scaffold = CommonScaffold::of(this);
    if (!scaffold) {
        co_return;
    }
    BackupActions& actions = m_context.actions;
    const RecoveryOption chosen = *option;
    // Download and restore form one task, so a single loading run covers both, and a failed
    // download ends it before recoveryData is called.
    auto task = [](BackupActions& a, QPointer<DAVClient> c, RecoveryOption o) -> QCoro::Task<QStringList> {
        // A QCoro task starts as soon as it is called, right after the check above, so the client
        // is still there. backupOnWebDAV packs first and has to check again.
        auto downloading = c->recovery();
        const QByteArray bytes = co_await std::move(downloading);
        auto restoring = a.recoveryData(bytes, o);
        co_return co_await std::move(restoring);
    }(actions, client, chosen);
    const QString title = appLocalizations().recovery();
    auto running = scaffold->loadingRun(std::move(task), title);
    const std::optional<QStringList> skipped = co_await std::move(running);
    // A list with entries is a finished restore too: it names what was skipped, an empty one means
    // that all was restored, and recoveredKey picks the text from it.
    if (self && skipped) {
        m_context.services.showMessage(this, title, appLocalizations().lookupKey(BackupRules::recoveredKey(*skipped)));
    }
}

// Restores an archive already in memory. recoveryOnWebDAV does not come through here, because its
// loading run has to include the download.
QCoro::Task<> BackupPage::restore(QByteArray bytes, RecoveryOption option)
{
    QPointer<BackupPage> self(this);
    QPointer<CommonScaffold> scaffold = CommonScaffold::of(this);
    if (!scaffold) {
        co_return;
    }
    BackupActions& actions = m_context.actions;
    const QByteArray archive = bytes;
    const RecoveryOption chosen = option;
    const QString title = appLocalizations().recovery();
    auto restoring = actions.recoveryData(archive, chosen);
    auto running = scaffold->loadingRun(std::move(restoring), title);
    const std::optional<QStringList> skipped = co_await std::move(running);
    if (self && skipped) {
        m_context.services.showMessage(this, title, appLocalizations().lookupKey(BackupRules::recoveredKey(*skipped)));
    }
}

}  // namespace veskar
