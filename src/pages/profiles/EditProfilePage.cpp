/*
 * Edits one profile's name, link, update settings and file, and keeps the changes in the page
 * until save(). New file contents come from upload() or from the text editor opened by editFile();
 * both end in takePending(), which holds the bytes in m_pending. save() asks EditProfileRules for
 * a plan and either stores the profile directly or first has the pending bytes saved through
 * ProfilesActions. The editor reports back through EditorLink to saveEdit() and editorMayLeave().
 * The waiting methods are coroutines the page may not outlive, so after a wait they touch members
 * only behind a QPointer check.
 */
#include "pages/profiles/EditProfilePage.h"
#include "model/FailureText.h"

#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "model/TrafficValue.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/profiles/ProfilesRules.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonScaffold.h"
#include "widgets/GrowingTextField.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/ScreenServices.h"
#include "widgets/Sheets.h"
#include "widgets/SubPage.h"
#include "widgets/Switch.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

namespace {

/// The editor's save and leave, sent to the edit page while it is there; once the page has gone,
/// the editor saves nothing and may be left.
class EditorLink final : public EditedTextOwner {
public:
    explicit EditorLink(EditProfilePage* page) : m_page(page) { }
    void save(QWidget* editor, QString text) override
    {
        if (m_page) {
            m_page->saveEdit(editor, text);
        }
    }
    // Answers whether the editor may close now. The question itself is left to editorMayLeave(),
    // which knows the text the editor was opened with.
    QCoro::Task<bool> mayLeave(QWidget* editor, QString text) override
    {
        QPointer<EditProfilePage> page = m_page;
        if (!page) {
            co_return true;
        }
        auto asking = page->editorMayLeave(editor, text);
        co_return co_await std::move(asking);
    }

private:
    // Goes null by itself when the page is destroyed, while the link lives on in the waiting
    // editFile() task.
    QPointer<EditProfilePage> m_page;
};

}  // namespace

namespace {
// The most lines the address field grows to.
constexpr int kAddressLines = 5;
// Room below the last row for the save button.
constexpr int kSaveRoom = 72;

// Starts hidden, so it takes no room in its row until showErrors() has a text for it.
PlainLabel* errorLabel(const char* name)
{
    auto* label = new PlainLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setVisible(false);
    label->setWordWrap(true);
    return label;
}

QWidget* fieldRow(const QString& label, QWidget* field, PlainLabel* error)
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new PlainLabel(label);
    // The caption names its field for screen readers.
    title->setBuddy(field);
    column->addWidget(title);
    column->addWidget(field);
    column->addWidget(error);
    return row;
}
}  // namespace

// Builds the fields from the profile's initial form, then the file row and the save button. The
// link, switch and interval widgets exist only for a profile of the url type, so code outside that
// branch must test for them before use.
EditProfilePage::EditProfilePage(const ProfilesContext& context, const Profile& profile, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_profile(profile), m_name(new QLineEdit),
      m_nameError(errorLabel("nameError")), m_fileRow(new QWidget), m_fileDesc(new PlainLabel)
{
    setObjectName(QStringLiteral("editProfilePage"));
    const AppLocalizations& texts = appLocalizations();
    const ThemeTokens& tokens = theme().tokens();
    const EditProfileRules::Form form = EditProfileRules::initialForm(profile);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fields take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setSpacing(tokens.spacing.xl);
    rows->setContentsMargins(tokens.spacing.l, tokens.spacing.l + tokens.spacing.s, tokens.spacing.l,
        tokens.spacing.l + kSaveRoom);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setText(form.name);
    rows->addWidget(fieldRow(texts.name(), m_name, m_nameError));
    if (profile.type() == ProfileType::url) {
        m_url = new GrowingTextField(form.url, kAddressLines);
        m_url->setObjectName(QStringLiteral("urlField"));
        m_urlError = errorLabel("urlError");
        rows->addWidget(fieldRow(texts.url(), m_url, m_urlError));
        auto* switchRow = new QWidget;
        auto* switchLayout = new QHBoxLayout(switchRow);
        switchLayout->setContentsMargins(tokens.spacing.l, 0, tokens.spacing.s, 0);
        auto* autoUpdateLabel = new PlainLabel(texts.autoUpdate());
        switchLayout->addWidget(autoUpdateLabel, 1);
        m_autoUpdate = new Switch(form.autoUpdate);
        autoUpdateLabel->setBuddy(m_autoUpdate);
        m_autoUpdate->setObjectName(QStringLiteral("autoUpdateSwitch"));
        switchLayout->addWidget(m_autoUpdate);
        rows->addWidget(switchRow);
        m_interval = new QLineEdit(form.interval);
        m_interval->setObjectName(QStringLiteral("intervalField"));
        m_intervalError = errorLabel("intervalError");
        m_intervalRow = fieldRow(texts.autoUpdateInterval(), m_interval, m_intervalError);
        // The row starts in line with the switch; the connection below keeps it so, as toggled is
        // not what sets the first state.
        m_intervalRow->setVisible(form.autoUpdate);
        rows->addWidget(m_intervalRow);
        // The interval's text stays while its row is hidden.
        connect(m_autoUpdate, &Switch::toggled, this, [this](bool on) { m_intervalRow->setVisible(on); });
    }
    m_fileRow->setObjectName(QStringLiteral("fileRow"));
    auto* fileColumn = new QVBoxLayout(m_fileRow);
    fileColumn->setContentsMargins(0, 0, 0, 0);
    fileColumn->setSpacing(tokens.spacing.xs);
    fileColumn->addWidget(new PlainLabel(texts.profile()));
    m_fileDesc->setObjectName(QStringLiteral("fileDesc"));
    fileColumn->addWidget(m_fileDesc);
    fileColumn->addSpacing(tokens.spacing.s);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(tokens.spacing.m);
    auto* editChip = new CommonChip(texts.edit(), ChipType::action, QStringLiteral("profile-edit"));
    editChip->setObjectName(QStringLiteral("editFileChip"));
    auto* uploadChip = new CommonChip(texts.uploadFile(), ChipType::action, QStringLiteral("upload-file"));
    uploadChip->setObjectName(QStringLiteral("uploadFileChip"));
    chips->addWidget(editChip);
    chips->addWidget(uploadChip);
    chips->addStretch(1);
    fileColumn->addLayout(chips);
    rows->addWidget(m_fileRow);
    rows->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(tokens.spacing.l, tokens.spacing.s, tokens.spacing.l, tokens.spacing.l);
    saveRow->addStretch(1);
    auto* saveButton = new QPushButton(texts.save());
    saveButton->setObjectName(QStringLiteral("saveProfile"));
    saveRow->addWidget(saveButton);
    outer->addLayout(saveRow);

    QPointer<EditProfilePage> self(this);
    connect(editChip, &CommonChip::clicked, this, [self] {
        if (self) {
            self->editFile();
        }
    });
    connect(uploadChip, &CommonChip::clicked, this, [self] {
        if (self) {
            self->upload();
        }
    });
    connect(saveButton, &QPushButton::clicked, this, [self] {
        if (self) {
            self->save();
        }
    });
    // Must come before refreshFileRow() below, which shows or hides the file row by this value. A
    // profile without file information gets no edit or upload chip to press.
    m_fileInfo = context.actions.fileInfo(profile.id);
    // The link and interval labels are missing for a profile that is not of the url type, hence
    // the test.
    for (PlainLabel* error : {m_nameError, m_urlError, m_intervalError}) {
        if (error) {
            ColorExtension::setTextColour(error, theme().colorScheme().error);
        }
    }
    refreshFileRow();
}

// Shows the page as an extended page and puts its own leave buttons into the surrounding scaffold,
// so that closing runs through requestLeave() and a pending file is asked about. Returns null when
// no route could be opened.
EditProfilePage* EditProfilePage::open(const ProfilesContext& context, QWidget* anchor, const Profile& profile,
    const QString& title)
{
    auto* page = new EditProfilePage(context, profile);
    QPointer<EditProfilePage> guard(page);
    Route* route = Sheets::showExtendPage(anchor, page, title);
    if (!route) {
        return nullptr;
    }
    // The page decides itself whether it may go: the barrier and the back key do not close it.
    route->setBarrierDismissible(false);
    if (auto* scaffold = qobject_cast<CommonScaffold*>(route->content())) {
        auto* close = new IconButton(QStringLiteral("close"));
        close->setObjectName(QStringLiteral("sheetCloseButton"));
        close->setBoxSize(scaffold->theme().tokens().sizes.titleBar);
        connect(close, &IconButton::clicked, page, [guard] {
            if (guard) {
                guard->requestLeave();
            }
        });
        // This is the arrangement for a side sheet: a close button among the actions and nothing
        // leading. The branch below replaces it for the other route kinds with a leading back
        // button and no actions.
        scaffold->setActions({close});
        scaffold->setLeading(nullptr);
        if (route->kind() != RouteKind::sideSheet) {
            // Turned off so that the scaffold does not add a back button of its own, which would
            // not go through requestLeave().
            scaffold->setImplyLeading(false);
            auto* back = new IconButton(QStringLiteral("back"));
            back->setObjectName(QStringLiteral("backButton"));
            connect(back, &IconButton::clicked, page, [guard] {
                if (guard) {
                    guard->requestLeave();
                }
            });
            scaffold->setLeading(back);
            scaffold->setActions({});
        }
    }
    return page;
}

// Starts from the profile's initial form and overwrites what has a field on the page, so a profile
// without link widgets keeps its initial link, switch and interval values. Testing m_url is
// enough, because the three widgets are created together.
EditProfileRules::Form EditProfilePage::form() const
{
    EditProfileRules::Form form = EditProfileRules::initialForm(m_profile);
    form.name = m_name->text();
    if (m_url) {
        form.url = m_url->text();
        form.autoUpdate = m_autoUpdate->isChecked();
        // Read even while the interval row is hidden; the rules receive the switch's state along
        // with it.
        form.interval = m_interval->text();
    }
    return form;
}

// Sets each label from its own error: a key is looked up and shown, no key clears and hides the
// label. Calling it with fresh errors therefore also removes those corrected since the last
// attempt.
void EditProfilePage::showErrors(const EditProfileRules::Errors& errors)
{
    const auto show = [](PlainLabel* label, const std::optional<QString>& key) {
        if (!label) {
            return;
        }
        label->setVisible(key.has_value());
        label->setText(key ? appLocalizations().lookupKey(*key) : QString());
    };
    show(m_nameError, errors.name);
    show(m_urlError, errors.url);
    show(m_intervalError, errors.interval);
}

// Shows the size and age held in m_fileInfo, or hides the whole row when there is none. The age is
// worked out against the clock at this call and does not advance until the next one.
void EditProfilePage::refreshFileRow()
{
    m_fileRow->setVisible(m_fileInfo.has_value());
    if (!m_fileInfo) {
        return;
    }
    const QDateTime now = m_context.services.clock().now();
    m_fileDesc->setText(TrafficValue(m_fileInfo->size).show() + QStringLiteral("  ·  ") +
        DateTimeExtension::lastUpdateTimeDesc(m_fileInfo->lastModified, now, appLocalizations()));
}

// Holds new file contents until save() and makes the row describe them as if already written:
// after 2048 new bytes it shows that size with the present time. A second call replaces the first
// contents.
void EditProfilePage::takePending(const QByteArray& bytes)
{
    m_pending = bytes;
    if (m_fileInfo) {
        // Only replaced where there was information before, so a row hidden for lack of it stays
        // hidden.
        m_fileInfo = FileInfo{bytes.size(), m_context.services.clock().now()};
    }
    refreshFileRow();
}

void EditProfilePage::close()
{
    if (Route* route = Route::of(this)) {
        route->close();
    }
}

// Validates the form, then follows the path the rules choose. Invalid input leaves the page open
// with its errors; the two store paths finish without waiting; the file path may ask a question,
// waits for the file to be saved and closes only on success.
QCoro::Task<void> EditProfilePage::save()
{
    // A second press while the question or the file save is still under way does nothing, so the
    // same contents are not saved twice at once.
    if (m_saving) {
        co_return;
    }
    QPointer<EditProfilePage> self(this);
    const Profile original = m_profile;
    const EditProfileRules::Form current = form();
    // Shown before the path is looked at, so an invalid form returns below with its errors already
    // visible.
    showErrors(EditProfileRules::validate(original, current));
    EditProfileRules::SavePlan plan = EditProfileRules::plan(original, current, m_pending.has_value());
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    switch (plan.path) {
    case EditProfileRules::SavePath::invalid:
        co_return;
    case EditProfileRules::SavePath::storeAndUpdate:
        close();
        // The page has been told to close by now; the call uses only the local plan and the
        // actions reference, not the page's members.
        actions.updateProfileLater(plan.changed);
        co_return;
    case EditProfileRules::SavePath::store:
        actions.setProfileAndAutoApply(plan.changed);
        close();
        co_return;
    case EditProfileRules::SavePath::saveFile:
        break;
    }
    // Set only on the path that waits, and taken back after the wait so that a failed save can be
    // tried again.
    m_saving = true;
    // Copied before the first wait, so contents picked in the meantime do not change what this
    // save writes.
    const QByteArray bytes = *m_pending;
    const AppLocalizations& texts = appLocalizations();
    if (plan.askDisableAutoUpdate) {
        auto asking = services.confirm(this, texts.tip(), texts.profileHasUpdate());
        const bool disable = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        if (disable) {
            // Changes only the profile being saved; the switch on the page keeps its position. The
            // other answer does not cancel: the save goes on with automatic updates as they were.
            plan.changed.autoUpdate = false;
        }
    }
    std::optional<Profile> saved;
    try {
        auto saving = actions.saveFile(plan.changed, bytes);
        saved = co_await std::move(saving);
    } catch (const std::exception&) {
        // The core's objection (or why the file could not be written); nothing was stored.
        services.showMessage(self.data(), texts.tip(), FailureText::of(std::current_exception(), QString()),
            ScreenServices::MessageButtons::cancelAndConfirm);
    }
    if (!self) {
        co_return;
    }
    m_saving = false;
    // An empty result means the save failed. The page stays open and m_pending keeps its bytes, so
    // nothing the user entered is lost.
    if (!saved) {
        co_return;
    }
    // Applies the profile that saveFile() returned rather than the planned one, and only once the
    // file has been saved.
    actions.setProfileAndAutoApply(*saved);
    close();
}

// Leaves at once or asks first, decided by whether file contents are pending. Changes to the name,
// link or interval alone do not enter into that decision.
QCoro::Task<void> EditProfilePage::requestLeave()
{
    if (EditProfileRules::leave(m_pending.has_value()) == EditProfileRules::Leave::close) {
        close();
        co_return;
    }
    QPointer<EditProfilePage> self(this);
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_context.services.confirm(this, texts.tip(), texts.fileIsUpdate());
    const bool keep = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    if (keep) {
        // save() closes the page itself when it succeeds. With an invalid form or a failed save
        // the page stays open, although the user had asked to leave.
        auto saving = save();
        co_await std::move(saving);
        co_return;
    }
    // Declining the question drops the pending contents together with the page.
    close();
}

// Lets the user pick a file and holds its contents as pending. A failure is shown as a notice and
// leaves nothing picked.
QCoro::Task<void> EditProfilePage::upload()
{
    QPointer<EditProfilePage> self(this);
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    std::optional<ProfileUpload> picked;
    try {
        auto picking = actions.pickFile();
        picked = co_await std::move(picking);
    } catch (const std::exception&) {
        services.showNotifier(self.data(), FailureText::of(std::current_exception(), QString()));
    }
    // Without a picked file, or with an empty one, earlier pending contents stay as they were.
    if (!self || !picked || picked->bytes.isEmpty()) {
        co_return;
    }
    takePending(picked->bytes);
}

// Opens the profile's file in the text editor and takes the accepted text as pending contents.
// Closing the editor without an accepted text changes nothing here.
QCoro::Task<void> EditProfilePage::editFile()
{
    QPointer<EditProfilePage> self(this);
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    // The stored file is read only the first time. Later openings start from the text last
    // accepted, which may not be saved yet and would be missing from a fresh read.
    if (!m_editorText) {
        std::optional<QByteArray> bytes;
        try {
            auto reading = actions.readFile(m_profile.id);
            bytes = co_await std::move(reading);
        } catch (const std::exception&) {
            services.showNotifier(self.data(), FailureText::of(std::current_exception(), QString()));
        }
        if (!self || !bytes) {
            co_return;
        }
        m_editorText = QString::fromUtf8(*bytes);
    }
    const QString content = *m_editorText;
    const QString title = ProfilesRules::displayName(m_profile);
    // Lives as long as the editor is open: this task waits for it.
    EditorLink link(this);
    auto opening = actions.editText(this, title, content, &link);
    const std::optional<QString> accepted = co_await std::move(opening);
    if (!self || !accepted) {
        co_return;
    }
    // Kept as text for the next opening and for the comparison in editorMayLeave(), while the
    // UTF-8 bytes go to save().
    m_editorText = *accepted;
    takePending(accepted->toUtf8());
}

// Has the core check the edited text and closes the editor with it only when there is no
// objection. An objection or a failed check is shown as a message, and the editor stays open with
// the text.
QCoro::Task<void> EditProfilePage::saveEdit(QWidget* editor, QString text)
{
    QPointer<QWidget> page(editor);
    const QString checked = text;
    // What is needed after the wait is fetched here, so the rest of the method touches no member
    // and works even if the edit page has gone.
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    const QString tip = appLocalizations().tip();
    QString objection;
    try {
        auto checking = actions.validateConfig(checked);
        objection = co_await std::move(checking);
    } catch (const std::exception&) {
        // A core that did not answer checked nothing: the text is not taken.
        services.showMessage(page.data(), tip, FailureText::of(std::current_exception(), QString()),
            ScreenServices::MessageButtons::cancelAndConfirm);
        co_return;
    }
    // An empty objection means the text was accepted.
    if (!objection.isEmpty()) {
        services.showMessage(page.data(), tip, objection, ScreenServices::MessageButtons::cancelAndConfirm);
        co_return;
    }
    if (page) {
        SubPage::close(page, QVariant(checked));
    }
}

// Decides whether the editor may close with this text. When the rules see nothing to ask about it
// may; otherwise the user chooses between discarding the changes and keeping them.
QCoro::Task<bool> EditProfilePage::editorMayLeave(QWidget* editor, QString text)
{
    QPointer<QWidget> page(editor);
    const QString current = text;
    // m_editorText does not change while the editor is open, so this compares with the text it was
    // opened with.
    if (EditProfileRules::editorMayClose(current, m_editorText.value_or(QString()))) {
        co_return true;
    }
    QPointer<EditProfilePage> self(this);
    auto asking = m_context.services.confirm(page.data(), ProfilesRules::displayName(m_profile),
        appLocalizations().hasCacheChange());
    const bool keep = co_await std::move(asking);
    // Discarding lets the editor go, and so does the loss of either page, as there is then nothing
    // left to save to.
    if (!keep || !page || !self) {
        co_return true;
    }
    // Started but not waited for: the task runs on by itself and closes the editor once the text
    // passes the check. The answer is therefore false, so that a text the core rejects stays open
    // for correction.
    saveEdit(page, current);
    co_return false;
}

}  // namespace veskar
