#pragma once

#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

namespace veskar {

class ColorSchemeBox;
class CommonCard;
class InfoHeader;
class PlainLabel;
class SwitchRow;
struct SettingsContext;

/// The theme mode, the colour the schemes are generated from and the pure-black dark theme.
/// Every choice takes effect at once, so the page itself, drawn in the new colours, is the
/// preview.
class ThemePage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ThemePage(const SettingsContext& context, QWidget* parent = nullptr);
    ~ThemePage() override;

    const QList<CommonCard*>& modeCards() const { return m_modes; }
    const QList<ColorSchemeBox*>& colorBoxes() const { return m_colors; }
    SwitchRow* pureBlackRow() const { return m_pureBlack; }

protected:
    void retranslate() override;

private:
    void refresh();

    const SettingsContext& m_context;
    CommonCard* m_preview;
    InfoHeader* m_modeHeader;
    InfoHeader* m_colorHeader;
    QList<CommonCard*> m_modes;
    QList<PlainLabel*> m_modeLabels;
    QList<ColorSchemeBox*> m_colors;
    SwitchRow* m_pureBlack;
};

}  // namespace veskar
