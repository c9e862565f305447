/*
 * Drives the core settings pages and list editors as a user would, then compares the store, the
 * messages and the pages that were requested. The host and services inherited from
 * CoreSettingsWorld record what a page asks for and hand back an answer chosen beforehand, so a
 * test sets that answer before it activates a row or clicks a button. Changes run both ways: a row
 * or editor writes into the store, and open pages are expected to follow writes made straight to
 * the store.
 */
#include "pages/settings/core/CoreSettingsPage.h"
#include "CoreSettingsWorld.h"
#include "l10n/LocaleRecord.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreListEditor.h"
#include "pages/settings/core/CoreSettingRow.h"
#include "support/TextDirection.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/ListPage.h"
#include "widgets/OpenRow.h"
#include "widgets/PlainLabel.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace veskar {
namespace {

class CoreSettingsPageTest : public ::testing::Test, public CoreSettingsWorld {
protected:
    CoreGroupPage& open(CoreSettingsRules::Page page)
    {
        // Opening again destroys the previous page once the new one is built, so a reference taken
        // from an earlier open() or row() must not be used afterwards. Tests that reopen look
        // their rows up again.
        m_page = std::make_unique<CoreGroupPage>(page, context);
        m_page->resize(360, 900);
        // The page has to be shown, because Qt reports isVisible() as false for a child of a
        // hidden window and the tests of shown and hidden rows would then prove nothing.
        m_page->show();
        return *m_page;
    }
    CoreSettingRow& row(const char* name)
    {
        CoreSettingRow* found = m_page->row(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    std::unique_ptr<CoreGroupPage> m_page;
};

TEST_F(CoreSettingsPageTest, TheEntriesOpenTheirGroupsInSideSheets)
{
    CoreSettingsPage page(context);
    ASSERT_EQ(page.entries().size(), 3);
    const char* const titles[] = {"Network", "General", "DNS"};
    const char* const bodies[] = {"networkPage", "generalPage", "dnsPage"};
    const bool scaffolds[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        page.entries()[i]->activate();
        // Stops the test here if no page was requested, since last() needs a list that is not
        // empty.
        ASSERT_EQ(host.pages.size(), i + 1);
        // This refers to an element inside host.pages, so it is read only within this round,
        // before the next activation adds another request.
        const ListItemHost::PageRequest& request = host.pages.last();
        EXPECT_EQ(request.title, QString::fromLatin1(titles[i]));
        EXPECT_EQ(request.extendPageWidth, 360.0);
        EXPECT_EQ(request.isScaffold, scaffolds[i]);
        EXPECT_FALSE(request.isBlur);
        // The request carries a function that builds the page, not the page itself. The widget it
        // makes is owned here and destroyed at the end of the round.
        std::unique_ptr<QWidget> body(request.body());
        EXPECT_EQ(body->objectName(), QString::fromLatin1(bodies[i]));
    }
}

// One text typed into one input row. The expected dialog is title and message joined by a colon,
// as in "ProxyPort: Invalid port".
struct DialogCase {
    const char* row;
    const char* typed;
    const char* dialog;  // empty: written
};

TEST_F(CoreSettingsPageTest, AFailedCheckShowsADialogTitledWithTheRowAndWritesNothing)
{
    open(CoreSettingsRules::Page::general);
    const DialogCase cases[] = {
        {"mixedPort", "1023", "ProxyPort: Invalid port"},
        {"mixedPort", "http", "ProxyPort: Invalid number"},
        {"keepAliveInterval", "0", "Tcp keep alive interval: Invalid keepAliveInterval"},
        {"testUrl", "HTTP://example.org", "Test url: Invalid url"},
        {"testUrl", "ftp://example.org", "Test url: Invalid url"},
        {"mixedPort", "20000", ""},
        {"testUrl", "https://example.org/204", ""},
    };
    // All cases run on the same page and store. The settings are read again in each round, so a
    // refused text is compared with the state just before it, and the two accepted texts come last
    // so that their values can be checked after the loop.
    for (const DialogCase& c : cases) {
        services.messages.clear();
        const CoreSettings before = stored();
        host.inputAnswer = QString::fromLatin1(c.typed);
        row(c.row).item()->activate();
        // Looks at the first character only: an empty string means the text is accepted and no
        // message may appear.
        if (*c.dialog) {
            EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.dialog)}) << c.typed;
            EXPECT_EQ(stored(), before) << c.typed;
        } else {
            EXPECT_TRUE(messages().isEmpty()) << c.typed;
        }
    }
    EXPECT_EQ(stored().patch.mixedPort, 20000);
    EXPECT_EQ(stored().appSetting.testUrl, QStringLiteral("https://example.org/204"));
}

TEST_F(CoreSettingsPageTest, ThePortDialogResetsToTheBuildsOwnPort)
{
    open(CoreSettingsRules::Page::general);
    // An empty answer plays a dismissed dialog. The request is still recorded in host.lastInput,
    // and that record is what this test reads.
    host.inputAnswer.reset();
    row("mixedPort").item()->activate();
    ASSERT_TRUE(host.lastInput);
    EXPECT_EQ(host.lastInput->resetValue, QStringLiteral("7999"));
    EXPECT_EQ(host.lastInput->title, QStringLiteral("ProxyPort"));
    row("keepAliveInterval").item()->activate();
    EXPECT_EQ(host.lastInput->suffix, QStringLiteral("Seconds"));
    EXPECT_EQ(host.lastInput->resetValue, QStringLiteral("30"));
}

// A value with a unit reads with it on its row, in the user's language, as in its dialog.
TEST_F(CoreSettingsPageTest, TheKeepAliveRowReadsItsValueWithItsUnit)
{
    open(CoreSettingsRules::Page::general);
    EXPECT_EQ(row("keepAliveInterval").item()->subtitle(), QStringLiteral("30 Seconds"));
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    // The page is built again under the new language; only the text of a fresh page is checked,
    // not a switch of language while a page is open.
    open(CoreSettingsRules::Page::general);
    EXPECT_EQ(row("keepAliveInterval").item()->subtitle(), QStringLiteral("30 ثانیه"));
    // The loaded language is shared by the whole process, so English is put back for the tests
    // that compare English texts.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    // A row without a unit shows its value alone.
    EXPECT_EQ(row("mixedPort").item()->subtitle(), QString::number(stored().patch.mixedPort));
}

TEST_F(CoreSettingsPageTest, ADismissedUserAgentDialogKeepsTheStoredUserAgent)
{
    store([](CoreSettings& s) { s.patch.globalUa = QStringLiteral("clash-verge/v1.6.6"); });
    open(CoreSettingsRules::Page::general);
    // No answer at all means the dialog was dismissed, which must leave the stored user agent as
    // it is.
    host.optionsAnswer.reset();
    row("ua").item()->activate();
    ASSERT_TRUE(host.lastOptions);
    EXPECT_EQ(host.lastOptions->value, QVariant(QStringLiteral("clash-verge/v1.6.6")));
    EXPECT_EQ(host.lastOptions->textBuilder(QVariant(QString())), QStringLiteral("Default"));
    EXPECT_EQ(stored().patch.globalUa, QStringLiteral("clash-verge/v1.6.6"));
    // An empty string is a real choice, unlike the missing answer above: it picks the entry shown
    // as "Default" and clears the stored user agent to nullopt.
    host.optionsAnswer = QVariant(QString());
    row("ua").item()->activate();
    EXPECT_EQ(stored().patch.globalUa, std::nullopt);
}

TEST_F(CoreSettingsPageTest, RowsFollowChangesMadeElsewhere)
{
    open(CoreSettingsRules::Page::network);
    auto* tun = qobject_cast<SwitchRow*>(row("tun").item());
    ASSERT_NE(tun, nullptr);
    EXPECT_FALSE(tun->value());
    // Writes to the store behind the page's back; the open row must pick the new value up without
    // being rebuilt.
    store([](CoreSettings& s) { s.patch.tun.enable = true; });
    EXPECT_TRUE(tun->value());
    // Activation flips the value the row holds. Having followed the store to true, it writes
    // false; a row still holding its old false would write true and fail the next check.
    tun->activate();
    EXPECT_FALSE(stored().patch.tun.enable);
}

TEST_F(CoreSettingsPageTest, SwitchesShowTheStoredValues)
{
    store([](CoreSettings& s) { s.patch.mixedPort = 9000; });
    open(CoreSettingsRules::Page::general);
    // Lets pending events run before the switches are compared with the store.
    QCoreApplication::processEvents();
    const CoreSettings settings = stored();
    for (CoreSettingRow* each : m_page->rows()) {
        auto* toggle = qobject_cast<SwitchRow*>(each->item());
        if (!toggle) {
            continue;
        }
        // Two links are checked: the row's value against the rule that reads it from the settings,
        // and the drawn switch against the row's value. Either could be stale while the other is
        // right.
        EXPECT_EQ(toggle->value(), each->definition().isOn(settings)) << each->objectName().toStdString();
        EXPECT_EQ(toggle->control()->isChecked(), toggle->value()) << each->objectName().toStdString();
    }
}

TEST_F(CoreSettingsPageTest, TheRouteAddressRowShowsOnlyWithTheConfigRouteMode)
{
    // An address is stored before the row is ever shown, so the last check can prove that hiding
    // the row again does not erase it.
    store([](CoreSettings& s) { s.patch.tun.routeAddress = {QStringLiteral("10.9.0.0/16")}; });
    open(CoreSettingsRules::Page::network);
    EXPECT_FALSE(row("routeAddress").isVisible());
    host.optionsAnswer = QVariant(QStringLiteral("config"));
    row("routeMode").item()->activate();
    EXPECT_EQ(host.lastOptions->textBuilder(QVariant(QStringLiteral("config"))), QStringLiteral("Use config"));
    EXPECT_EQ(stored().network.routeMode, RouteMode::config);
    EXPECT_TRUE(row("routeAddress").isVisible());
    host.optionsAnswer = QVariant(QStringLiteral("bypassPrivate"));
    row("routeMode").item()->activate();
    EXPECT_FALSE(row("routeAddress").isVisible());
    EXPECT_EQ(stored().patch.tun.routeAddress, QStringList{QStringLiteral("10.9.0.0/16")});
}

// A missing answer stands for a dismissed question, false for a refusal; only true may lead to a
// write.
struct ResetCase {
    CoreSettingsRules::Page page;
    std::optional<bool> answer;
    bool resets;
};

TEST_F(CoreSettingsPageTest, ResetsAskFirstAndWriteOnlyTheirGroup)
{
    const ResetCase cases[] = {
        {CoreSettingsRules::Page::network, std::nullopt, false},
        {CoreSettingsRules::Page::network, false, false},
        {CoreSettingsRules::Page::network, true, true},
        {CoreSettingsRules::Page::dns, std::nullopt, false},
        {CoreSettingsRules::Page::dns, true, true},
    };
    for (const ResetCase& c : cases) {
        // Runs in every round because an earlier reset may have changed the store. It touches both
        // groups and their neighbours, so that a reset reaching too far shows up as a lost value.
        store([](CoreSettings& s) {
            s.patch.tun.enable = true;
            s.patch.dns.listen = QStringLiteral("127.0.0.1:53");
            s.patch.hosts = {{QStringLiteral("nas.lan"), QStringLiteral("192.168.1.2")}};
            s.network.routeMode = RouteMode::config;
            s.vpn.enable = false;
            s.overrideDns = true;
        });
        const CoreSettings before = stored();
        CoreGroupPage& page = open(c.page);
        ASSERT_NE(page.resetButton(), nullptr);
        services.questions.clear();
        // A dismissed question is no consent either.
        services.answer = c.answer.value_or(false);
        page.resetButton()->click();
        EXPECT_EQ(services.questions, QStringList{QStringLiteral("Reset | Make sure to reset")});
        const CoreSettings after = stored();
        if (!c.resets) {
            EXPECT_EQ(after, before);
        } else if (c.page == CoreSettingsRules::Page::network) {
            // The network page resets the tun and VPN settings, while the network record itself,
            // with its route mode, stays as it was.
            EXPECT_EQ(after.patch.tun, Tun());
            EXPECT_EQ(after.vpn, VpnProps());
            EXPECT_EQ(after.network, before.network);
            EXPECT_EQ(after.patch.dns, before.patch.dns);
        } else {
            // The DNS reset puts the listen address back but leaves the hosts and the override
            // switch alone, although both concern name resolution.
            EXPECT_EQ(after.patch.dns.listen, QStringLiteral("0.0.0.0:1153"));
            EXPECT_EQ(after.patch.hosts, before.patch.hosts);
            EXPECT_TRUE(after.overrideDns);
            EXPECT_TRUE(after.patch.tun.enable);
        }
    }
    EXPECT_EQ(open(CoreSettingsRules::Page::general).resetButton(), nullptr);
}

TEST_F(CoreSettingsPageTest, AnOpenExternalControllerShowsItsSecretWithACopyAction)
{
    open(CoreSettingsRules::Page::general);
    CoreSettingRow& controller = row("externalController");
    ASSERT_NE(controller.copyButton(), nullptr);
    // The copy button exists from the start and is only hidden while the controller is closed, so
    // the pointer can be checked before anything is opened.
    EXPECT_FALSE(controller.copyButton()->isVisible());
    controller.item()->activate();
    // Opening the controller also stores a new secret. It is kept here to compare the label and
    // the copied text with the very value that was written.
    const QString secret = stored().patch.secret;
    EXPECT_EQ(secret.size(), 32);
    EXPECT_TRUE(controller.copyButton()->isVisible());
    EXPECT_EQ(controller.findChild<PlainLabel*>(QStringLiteral("copyText"))->text(), secret);
    controller.copyButton()->click();
    EXPECT_EQ(services.copied, QStringList{secret});
    EXPECT_EQ(services.toasts, QStringList{appLocalizations().lookupKey(QStringLiteral("copySuccess"))});
    controller.item()->activate();
    EXPECT_FALSE(controller.copyButton()->isVisible());
    EXPECT_EQ(stored().patch.externalController, ExternalControllerStatus::close);
}

TEST_F(CoreSettingsPageTest, TheEditorsWriteTheWholeListAndFollowTheStore)
{
    CoreListEditor editor(CoreSettingsRules::row(QStringLiteral("hosts")), context);
    editor.show();
    EXPECT_TRUE(editor.page()->items().isEmpty());
    // The keys are deliberately not in alphabetical order: a map that sorted them would give a.lan
    // first and fail.
    const QList<ListPageItem> items{{QStringLiteral("b.lan"), QStringLiteral("10.0.0.2")},
        {QStringLiteral("a.lan"), QStringLiteral("10.0.0.1")}};
    // Sends the list page's own signal in place of a user's edit. It carries the complete new
    // list, so the editor replaces the stored hosts and does not merge into them.
    emit editor.page()->changed(items);
    EXPECT_EQ(stored().patch.hosts.keys(), (QStringList{QStringLiteral("b.lan"), QStringLiteral("a.lan")}));
    EXPECT_EQ(editor.page()->items(), items);
    // Removing one of the two hosts in the store must leave the open editor with one item.
    store([](CoreSettings& s) { s.patch.hosts.remove(QStringLiteral("b.lan")); });
    EXPECT_EQ(editor.page()->items().size(), 1);
    EXPECT_EQ(editor.resetButton(), nullptr);
}

TEST_F(CoreSettingsPageTest, TheBypassResetRestoresTheBuiltInListOnlyWhenConfirmed)
{
    store([](CoreSettings& s) { s.network.bypassDomain = {QStringLiteral("*.corp")}; });
    CoreListEditor editor(CoreSettingsRules::row(QStringLiteral("bypassDomain")), context);
    ASSERT_NE(editor.resetButton(), nullptr);
    // The refusal comes first, while the custom list is still stored; after the confirmed reset a
    // wrong write could no longer be told apart.
    services.answer = false;
    editor.resetButton()->click();
    EXPECT_EQ(stored().network.bypassDomain, QStringList{QStringLiteral("*.corp")});
    services.answer = true;
    editor.resetButton()->click();
    EXPECT_EQ(stored().network.bypassDomain, NetworkProps::defaultBypassDomain());
    EXPECT_EQ(editor.page()->items().size(), NetworkProps::defaultBypassDomain().size());
}

// A value's characters stay in their order in a right-to-left layout: the mark in front of a
// domain rule stands before the name instead of being turned round by the row's direction.
TEST_F(CoreSettingsPageTest, TheEditorsShowEachValueInItsOwnOrderRightToLeft)
{
    // The values start with characters that have no direction of their own, such as "*" and "+".
    // In a right-to-left paragraph those would move to the other side of the name.
    const QStringList values{QStringLiteral("*zhihu.com"), QStringLiteral("*.corp"), QStringLiteral("+.lan")};
    store([&](CoreSettings& s) { s.network.bypassDomain = values; });
    CoreListEditor editor(CoreSettingsRules::row(QStringLiteral("bypassDomain")), context);
    editor.setLayoutDirection(Qt::RightToLeft);
    editor.resize(360, 400);
    editor.show();
    const QList<PlainLabel*> labels = editor.findChildren<PlainLabel*>();
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // A label may wrap its value in direction isolates, so these are stripped before the text
        // is compared.
        const auto shown = std::find_if(labels.begin(), labels.end(),
            [&](const PlainLabel* label) { return IsolatedText::withoutIsolates(label->text()) == value; });
        ASSERT_NE(shown, labels.end());
        // The bare value laid out left to right is the reference: the label's text must give the
        // same result in a right-to-left layout.
        EXPECT_EQ(test::paintedAtTheRight((*shown)->text(), Qt::RightToLeft),
            test::paintedAtTheRight(value, Qt::LeftToRight));
    }
}

}  // namespace
}  // namespace veskar
