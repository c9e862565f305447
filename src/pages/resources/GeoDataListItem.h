#pragma once

#include "pages/resources/ResourcesRules.h"
#include "widgets/CommonChip.h"
#include "widgets/ListItem.h"
#include "widgets/PlainLabel.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace veskar {

class ProgressSpinner;
struct ResourcesContext;

/// One geo-data file: its size and age, its download address with an edit and a sync chip,
/// and a spinner at the end while the core downloads it again. The address follows the core
/// settings; the file information is read again whenever the address changes or an update ends.
class GeoDataListItem : public ListItem {
    Q_OBJECT
public:
    GeoDataListItem(const ResourcesContext& context, ResourcesRules::GeoItem item, QWidget* parent = nullptr);

    const ResourcesRules::GeoItem& item() const { return m_item; }
    bool isUpdating() const { return m_updating; }
    /// The line of file information; none while the row has no address.
    PlainLabel* fileLine() const { return m_fileLine; }
    PlainLabel* addressLine() const { return m_addressLine; }
    CommonChip* editChip() const { return m_edit; }
    CommonChip* syncChip() const { return m_sync; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void changeEvent(QEvent* event) override;

private:
    void followAddress();
    void rebuildSubtitle();
    void readFileInfo();
    void showUpdating();
    QCoro::Task<> updateGeoData();
    QCoro::Task<> updateUrl();

    const ResourcesContext& m_context;
    ResourcesRules::GeoItem m_item;
    std::optional<QString> m_address;
    bool m_updating = false;
    QPointer<QWidget> m_subtitle;
    QPointer<PlainLabel> m_fileLine;
    QPointer<PlainLabel> m_addressLine;
    QPointer<CommonChip> m_edit;
    QPointer<CommonChip> m_sync;
    ProgressSpinner* m_spinner;
};

}  // namespace veskar
