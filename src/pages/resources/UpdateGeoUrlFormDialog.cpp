/*
 * Builds the dialog that asks for a geo-data address and hands the answer to the waiting caller.
 * Each button ends it through finish, reset with the default and submit with the typed text.
 * Whether the text is a valid address is not decided here but by the caller, after the dialog has
 * closed.
 */
#include "pages/resources/UpdateGeoUrlFormDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/resources/ResourcesRules.h"
#include "widgets/GrowingTextField.h"
#include "widgets/MessageDialog.h"

#include <QPushButton>

namespace veskar {
namespace {

constexpr int kFieldWidth = 300;
constexpr int kAddressLines = 5;

}  // namespace

UpdateGeoUrlFormDialog::UpdateGeoUrlFormDialog(const QString& title, const QString& current,
    std::optional<QString> defaultAddress, QWidget* parent)
    : DialogOf(title, nullptr, parent), m_default(std::move(defaultAddress))
{
    setObjectName(QStringLiteral("updateGeoUrlFormDialog"));
    m_field = new GrowingTextField(current, kAddressLines);
    m_field->setObjectName(QStringLiteral("geoUrlField"));
    setContent(m_field);
    setContentWidth(kFieldWidth);
    // Decided once, from the address the dialog opened with: typing does not show or hide it.
    if (ResourcesRules::showsReset(current, m_default)) {
        m_reset = addButton({}, QStringLiteral("geoUrlReset"));
        addButtonSpacing(theme().tokens().spacing.xs);
        // The default can be read without a check, because showsReset is true only when there is
        // one.
        connect(m_reset, &QPushButton::clicked, this, [this] { finish(*m_default); });
    }
    m_submit = addButton({}, QStringLiteral("geoUrlSubmit"));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> address = ResourcesRules::submitted(m_field->text())) {
            finish(*address);
        }
    });
    // The buttons were added without text, so this call gives them their first labels; it must
    // come after m_submit is set.
    retranslate();
}

QCoro::Task<std::optional<QString>> UpdateGeoUrlFormDialog::ask(QWidget* context, QString title, QString current,
    std::optional<QString> defaultAddress)
{
    return openDialog(context, new UpdateGeoUrlFormDialog(title, current, std::move(defaultAddress)),
        MessageDialog::formOptions());
}

void UpdateGeoUrlFormDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    // The reset button exists only if the constructor found a differing default.
    if (m_reset) {
        m_reset->setText(texts.reset());
    }
    m_submit->setText(texts.submit());
}

}  // namespace veskar
