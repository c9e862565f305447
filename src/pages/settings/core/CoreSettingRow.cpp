/*
 * Shows one core setting as a row and writes back what the user enters there. The definition's
 * kind picks the widget, kept as m_item, and later steps find its type with qobject_cast. Input is
 * applied to the stored settings by SettingRows, and the result is written through
 * CoreSettingsStore under the row's record. The store's sources call refresh on a change, also one
 * made elsewhere, and refresh rebuilds the value, subtitle and dialog request. List and map rows
 * write nothing here; they open a CoreListEditor, which does its own writing.
 */
#include "pages/settings/core/CoreSettingRow.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/settings/core/CoreListEditor.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/InputRow.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/SwitchRow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The side sheet of a list or map editor.
constexpr double kEditorWidth = 360;

// A setting's text is either a translation key, looked up in the current language, or a literal
// such as an address, which must appear as it is.
QString shown(const SettingText& text)
{
    return text.isKey ? appLocalizations().lookupKey(text.value) : text.value;
}

}  // namespace

CoreSettingRow::CoreSettingRow(const CoreSettingsRules::Row& row, CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_row(row), m_context(context)
{
    setObjectName(row.name + QStringLiteral("Setting"));
    // m_item is used right after the switch, so each kind needs a case that sets it.
    switch (row.kind) {
    case SettingKind::toggle: {
        auto* item = new SwitchRow;
        connect(item, &SwitchRow::toggled, this,
            [this](bool on) { write(SettingRows::toggled(m_row, CoreSettingsStore::read(m_context.providers), on)); });
        m_item = item;
        break;
    }
    case SettingKind::options: {
        auto* item = new OptionsRow(QString(), context.host);
        connect(item, &OptionsRow::chosen, this, [this](const QVariant& option) {
            // An empty result means the choice leads to no new settings, and then nothing is
            // written.
            if (const auto next = SettingRows::chose(m_row, CoreSettingsStore::read(m_context.providers), option)) {
                write(*next);
            }
        });
        m_item = item;
        break;
    }
    case SettingKind::input: {
        auto* item = new InputRow(QString(), context.host);
        connect(item, &InputRow::edited, this, [this](const QString& text) { enter(text); });
        m_item = item;
        break;
    }
    case SettingKind::list:
    case SettingKind::map: {
        auto* item = new OpenRow(QString(), context.host);
        m_item = item;
        break;
    }
    }
    m_item->setObjectName(row.name + QStringLiteral("Row"));
    if (!row.icon.isEmpty()) {
        auto* icon = new IconView(row.icon);
        icon->setObjectName(QStringLiteral("rowIcon"));
        m_item->setLeading(icon);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_item);
    // copyable is a function from the settings to the text to copy. Rows without it get no copy
    // line, so m_copyLine and m_copy have to be checked before use.
    if (row.copyable) {
        m_copyLine = new QWidget;
        m_copyLine->setObjectName(QStringLiteral("copyLine"));
        auto* line = new QHBoxLayout(m_copyLine);
        m_copyText = new PlainLabel;
        m_copyText->setObjectName(QStringLiteral("copyText"));
        m_copyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long secret must not widen the sheet; the copy action takes it whole.
        m_copyText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_copy = new IconButton(QStringLiteral("copy"));
        m_copy->setObjectName(QStringLiteral("copyButton"));
        connect(m_copy, &IconButton::clicked, this, &CoreSettingRow::copyText);
        line->addWidget(m_copyText, 1);
        line->addWidget(m_copy);
        column->addWidget(m_copyLine);
    }
    // Listens to all the sources, not just the row's own record, because visibility and subtitle
    // are worked out from the settings as a whole.
    for (Watchable* source : CoreSettingsStore::sources(context.providers)) {
        connect(source, &Watchable::changed, this, &CoreSettingRow::refresh);
    }
    applyTheme();
    // Runs refresh at its end, so this call also fills in the values.
    retranslate();
}

void CoreSettingRow::applyTheme()
{
    if (m_copyLine) {
        const auto& spacing = theme().tokens().spacing;
        // Under the row's texts, clear of its leading icon.
        m_copyLine->layout()->setContentsMargins(spacing.l * 4, 0, spacing.l, spacing.s);
    }
}

void CoreSettingRow::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    const QString title = texts.lookupKey(m_row.titleKey);
    m_item->setTitle(title);
    if (auto* open = qobject_cast<OpenRow*>(m_item)) {
        ListItemHost::PageRequest request;
        const CoreSettingsRules::Row* row = &m_row;
        CoreSettingsContext* context = &m_context;
        // Captures the definition and the context but not the row widget, and builds a new editor
        // for each call. Both must outlive the request.
        request.body = [row, context]() -> QWidget* {
            return new CoreListEditor(*row, *context);
        };
        request.title = title;
        request.extendPageWidth = kEditorWidth;
        request.isScaffold = m_row.isScaffold;
        open->setRequest(request);
    }
    if (m_copy) {
        m_copy->setToolTip(texts.copy());
    }
    // The subtitle, the option labels and the dialog titles are translated inside refresh, so a
    // language change has to run it too.
    refresh();
}

void CoreSettingRow::refresh()
{
    const CoreSettings settings = CoreSettingsStore::read(m_context.providers);
    setVisible(SettingRows::isVisible(m_row, settings));
    // A row without a description or value keeps to its title's height.
    QString subtitle = shown(SettingRows::subtitle(m_row, settings));
    // A value with a unit says it, as its input dialog does ("30 Seconds", not "30").
    if (!subtitle.isEmpty() && !m_row.descriptionKey && m_row.suffixKey) {
        subtitle += QLatin1Char(' ') + appLocalizations().lookupKey(*m_row.suffixKey);
    }
    // Taking the subtitle widget away, rather than setting an empty text, is what keeps the row
    // from reserving a second line.
    if (subtitle.isEmpty()) {
        m_item->setSubtitleWidget(nullptr);
    } else {
        m_item->setSubtitle(subtitle);
    }
    // The dialog requests are rebuilt on each refresh, so a dialog opened later starts from the
    // stored value. An OpenRow matches none of these branches: its request does not depend on the
    // settings and is set in retranslate.
    if (auto* toggle = qobject_cast<SwitchRow*>(m_item)) {
        toggle->setValue(m_row.isOn(settings));
    } else if (auto* options = qobject_cast<OptionsRow*>(m_item)) {
        ListItemHost::OptionsRequest request;
        request.title = appLocalizations().lookupKey(m_row.titleKey);
        request.options = m_row.options;
        request.value = m_row.chosen(settings);
        const CoreSettingsRules::Row* row = &m_row;
        request.textBuilder = [row](const QVariant& option) {
            return shown(row->label(option));
        };
        options->setRequest(request);
    } else if (auto* input = qobject_cast<InputRow*>(m_item)) {
        ListItemHost::InputRequest request;
        request.title = appLocalizations().lookupKey(m_row.titleKey);
        request.value = m_row.text(settings);
        if (m_row.suffixKey) {
            request.suffix = appLocalizations().lookupKey(*m_row.suffixKey);
        }
        // resetValue is a function that derives the value from the defaults; rows without one
        // leave the request's field as it was created.
        if (m_row.resetValue) {
            request.resetValue = m_row.resetValue(m_context.defaults);
        }
        input->setRequest(request);
    }
    if (m_copyLine) {
        const QString text = m_row.copyable(settings);
        m_copyText->setText(text);
        m_copyLine->setVisible(!text.isEmpty());
    }
}

void CoreSettingRow::write(const CoreSettings& next)
{
    CoreSettingsStore::write(m_context.providers, m_row.record, next);
    // Reads the store again, so the widget ends up showing what is stored rather than what the
    // click set it to.
    refresh();
}

// Handles text from the input dialog. SettingRows::entered gives either the next settings, which
// are written, or a failure text. An exception on the way is caught here and turned into text as
// well, so both kinds of failure end in the same message dialog.
void CoreSettingRow::enter(const QString& text)
{
    QString failure;
    try {
        const SettingOutcome<CoreSettings> outcome =
            SettingRows::entered(m_row, CoreSettingsStore::read(m_context.providers), text);
        if (outcome.next) {
            CoreSettingsStore::write(m_context.providers, m_row.record, *outcome.next);
            return;
        }
        failure = FailureText::withoutExceptionPrefix(outcome.failure);
    } catch (...) {
        failure = FailureText::of(std::current_exception(), FailureText::unknownError());
    }
    // Nothing was written; the reason goes to a dialog titled with the row (both of its buttons
    // only close it).
    m_context.services.showMessage(this, appLocalizations().lookupKey(m_row.titleKey), failure,
        ScreenServices::MessageButtons::cancelAndConfirm);
}

void CoreSettingRow::copyText()
{
    // The label holds the full text even when the row is too narrow to show it. The success notice
    // appears only if the service reports that the copy worked.
    if (m_context.services.copyText(m_copyText->text())) {
        m_context.services.showNotifier(this, appLocalizations().lookupKey(QStringLiteral("copySuccess")));
    }
}

}  // namespace veskar
