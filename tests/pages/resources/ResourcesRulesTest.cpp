/*
 * Checks the plain functions behind the resources page without building a widget: the order of the
 * geo files, reading and replacing their addresses, how a file's size is shown, and what the
 * address dialog's answer leads to. Values go straight in and come straight out, so the tests
 * share no state and can run in any order. Two of them walk a table of named cases, and the name
 * is printed when a case fails.
 */
#include "pages/resources/ResourcesRules.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using ResourcesRules::AddressChange;

TEST(ResourcesRules, TheFourFilesInThePageOrder)
{
    // Joins label, key and file name into one string per item, so a single comparison covers the
    // contents, the order and the count. The key differs from the label in more than case for
    // MMDB, whose file is geoip.metadb.
    QStringList rows;
    for (const ResourcesRules::GeoItem& item : ResourcesRules::items()) {
        rows.append(item.label + u'|' + item.key + u'|' + item.fileName);
    }
    EXPECT_EQ(rows,
        (QStringList{u"GeoIp|geoip|GeoIP.dat"_s, u"GeoSite|geosite|GeoSite.dat"_s, u"MMDB|mmdb|geoip.metadb"_s,
            u"ASN|asn|ASN.mmdb"_s}));
}

TEST(ResourcesRules, AnAddressChangeReplacesOnlyItsOwnKey)
{
    const GeoXUrl before;
    for (const ResourcesRules::GeoItem& item : ResourcesRules::items()) {
        // Changes one key, then reads all of them back from the copy. For geosite, the new address
        // must come back under geosite, while the other three still equal what the untouched
        // default holds.
        const GeoXUrl after =
            ResourcesRules::withAddress(before, item.key, u"https://mirror.example/"_s + item.fileName);
        for (const ResourcesRules::GeoItem& other : ResourcesRules::items()) {
            EXPECT_EQ(ResourcesRules::addressOf(after, other.key),
                other.key == item.key ? u"https://mirror.example/"_s + item.fileName
                                      : ResourcesRules::addressOf(before, other.key))
                << item.key.toStdString() << " " << other.key.toStdString();
        }
    }
    // An unknown key gives no address at all, which is different from an empty one.
    EXPECT_EQ(ResourcesRules::addressOf(before, u"nothing"_s), std::nullopt);
}

TEST(ResourcesRules, FileSizesAndAMissingFile)
{
    struct Case {
        const char* name;
        std::optional<FileInfo> info;
        ResourcesRules::FileView view;
    };
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    // A unit is left only when the size is above 1024, not at it: 1024 stays "1024 B", while 1025
    // / 1024 = 1.00098 shows as "1 KB", its trailing zeros dropped. 5 MB and 12345 bytes is 5.0118
    // MB, shown as "5.01 MB". The cast to qint64 is needed because shifting a 32-bit int by 40 is
    // undefined.
    const Case cases[] = {
        {"missing", std::nullopt, {true, QString()}},
        {"empty", FileInfo{0, when}, {false, u"0 B"_s}},
        {"1024 bytes stay bytes", FileInfo{1024, when}, {false, u"1024 B"_s}},
        {"1025 bytes are a kilobyte", FileInfo{1025, when}, {false, u"1 KB"_s}},
        {"one and a half kilobytes", FileInfo{1536, when}, {false, u"1.5 KB"_s}},
        {"two decimals at most", FileInfo{5 * 1024 * 1024 + 12345, when}, {false, u"5.01 MB"_s}},
        {"terabytes", FileInfo{qint64(3) << 40, when}, {false, u"3 TB"_s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourcesRules::fileView(c.info), c.view) << c.name;
    }
}

TEST(ResourcesRules, TheAddressDialog)
{
    // Reset is offered only when there is a default to return to and the shown address differs
    // from it.
    EXPECT_FALSE(ResourcesRules::showsReset(u"https://a"_s, u"https://a"_s));
    EXPECT_TRUE(ResourcesRules::showsReset(u"https://b"_s, u"https://a"_s));
    EXPECT_FALSE(ResourcesRules::showsReset(u"https://b"_s, std::nullopt));
    // An empty field counts as no answer, and blanks around a text are kept as typed.
    EXPECT_EQ(ResourcesRules::submitted(QString()), std::nullopt);
    EXPECT_EQ(ResourcesRules::submitted(u" https://a "_s), u" https://a "_s);
}

TEST(ResourcesRules, WhatAnAddressChangeLeadsTo)
{
    struct Case {
        const char* name;
        std::optional<QString> answer;
        AddressChange change;
    };
    const QString shown = u"https://geo.example/a.dat"_s;
    // Blanks after the address are let through, but one before it is not, since the text must
    // begin with its scheme. A dismissed dialog arrives as nullopt and changes nothing.
    const Case cases[] = {
        {"dismissed", std::nullopt, AddressChange::nothing},
        {"unchanged", shown, AddressChange::nothing},
        {"new https", u"https://mirror.example/a.dat"_s, AddressChange::store},
        {"blanks after it", u"https://mirror.example/a.dat  "_s, AddressChange::store},
        {"ftp", u"ftp://mirror.example/a.dat"_s, AddressChange::invalid},
        {"blank before the scheme", u" https://mirror.example/a.dat"_s, AddressChange::invalid},
        {"no scheme", u"mirror.example/a.dat"_s, AddressChange::invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourcesRules::addressChange(shown, c.answer), c.change) << c.name;
    }
}

TEST(ResourcesRules, OnlyAnEmptyAnswerIsASuccessfulUpdate)
{
    // The core answers with a text: empty means success, anything else is the failure message,
    // passed on unchanged.
    EXPECT_EQ(ResourcesRules::updateFailure(QString()), std::nullopt);
    EXPECT_EQ(ResourcesRules::updateFailure(u"download failed"_s), u"download failed"_s);
}

}  // namespace
}  // namespace veskar
