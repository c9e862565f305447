/*
 * Offers the ways to add a profile as tappable rows and passes the input on to ProfilesActions.
 * The QR code and file rows call it directly; the link row starts addFromLink, which opens
 * UrlFormDialog, waits for its result and goes on only with a submitted link. The sheet keeps no
 * input of its own, just a reference to the context, which must outlive it.
 */
#include "pages/profiles/AddProfileSheet.h"

#include "l10n/AppLocalizations.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "widgets/GrowingTextField.h"
#include "widgets/IconView.h"
#include "widgets/ListItem.h"
#include "widgets/Theme.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {
// The link dialog's content width and the link field's most lines.
constexpr int kDialogWidth = 300;
constexpr int kLinkLines = 5;
}  // namespace

AddProfileSheet::AddProfileSheet(const ProfilesContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("addProfileSheet"));
    const AppLocalizations& texts = appLocalizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    struct Row {
        const char* name;
        const char* icon;
        QString title;
        QString subtitle;
        std::function<void()> action;
    };
    QPointer<AddProfileSheet> self(this);
    ProfilesActions& actions = context.actions;
    // One table describes the rows and one loop builds them, so a further way to add needs only a
    // further entry. The captures refer to the context's actions object, not to a local, and stay
    // valid after the constructor returns.
    const Row rows[] = {
        {"addFromQrCode", "qr-code", texts.qrcode(), texts.qrcodeDesc(),
            [&actions] {
                actions.addProfileFormQrCode();
            }},
        {"addFromFile", "upload-file", texts.file(), texts.fileDesc(),
            [&actions] {
                actions.addProfileFormFile();
            }},
        {"addFromUrl", "link-download", texts.url(), texts.urlDesc(),
            [self] {
                if (self) {
                    self->addFromLink();
                }
            }},
    };
    const int margin = theme().tokens().spacing.l;
    for (const Row& row : rows) {
        auto* item = new ListItem(row.title);
        item->setObjectName(QString::fromLatin1(row.name));
        item->setSubtitle(row.subtitle);
        item->setLeading(new IconView(QString::fromLatin1(row.icon)));
        item->setPadding(QMargins(margin, 0, margin, 0));
        item->setTitleAlignment(Qt::AlignVCenter);
        item->setTappable(true);
        // The connection keeps its own copy of the action, since the table is gone once the
        // constructor returns.
        connect(item, &ListItem::tapped, this, row.action);
        column->addWidget(item);
    }
    column->addStretch(1);
}

QCoro::Task<void> AddProfileSheet::addFromLink()
{
    // Fetched before the wait, so no member of the sheet is needed once the dialog has answered.
    ProfilesActions& actions = m_context.actions;
    auto asking = openDialog(this, new UrlFormDialog);
    const std::optional<QString> link = co_await std::move(asking);
    if (link) {
        actions.addProfileFormURL(*link);
    }
}

UrlFormDialog::UrlFormDialog(QWidget* parent)
    : DialogOf(appLocalizations().importFromURL(), nullptr, parent), m_field(new GrowingTextField({}, kLinkLines))
{
    setObjectName(QStringLiteral("urlFormDialog"));
    setContentWidth(kDialogWidth);
    m_field->setObjectName(QStringLiteral("urlField"));
    m_field->setPlaceholderText(appLocalizations().url());
    setContent(m_field);
    QPushButton* submit = addButton(appLocalizations().submit(), QStringLiteral("submitButton"));
    connect(submit, &QPushButton::clicked, this, [this] {
        // Only a text of no length at all is refused: a single space finishes the dialog and goes
        // on to addProfileFormURL.
        if (!m_field->text().isEmpty()) {
            finish(m_field->text());
        }
    });
    // Focus given to the dialog lands in the field, so typing can start at once.
    setFocusProxy(m_field);
}

}  // namespace veskar
