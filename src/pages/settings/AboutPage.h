/*
 * Keeps pointers to the widgets that the constructor builds once, so that the two protected
 * overrides can renew texts and colours without laying out the page again.
 */
#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace veskar {

class CommonCard;
class PlainLabel;
struct SettingsContext;

/// The application's version and description, the update check and the project's web page.
class AboutPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AboutPage(const SettingsContext& context, QWidget* parent = nullptr);
    ~AboutPage() override;

    CommonCard* checkUpdateCard() const { return m_checkUpdate; }
    CommonCard* projectCard() const { return m_project; }
    CommonCard* coreCard() const { return m_core; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<> checkUpdate();
    QCoro::Task<> openProject();

    // A reference, not a copy: the settings context has to live longer than the page.
    const SettingsContext& m_context;
    // Plain pointers, since Qt's parent widgets delete these together with the page.
    QWidget* m_badge;
    PlainLabel* m_version;
    PlainLabel* m_desc;
    PlainLabel* m_more;
    CommonCard* m_checkUpdate;
    CommonCard* m_project;
    CommonCard* m_core;
    PlainLabel* m_checkUpdateLabel;
    PlainLabel* m_projectLabel;
    PlainLabel* m_coreLabel;
};

}  // namespace veskar
