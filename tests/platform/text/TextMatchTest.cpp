#include "platform/text/TextMatch.h"
#include "platform/text/WebAddressDetector.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace platform::ui {
void PrintTo(const TextMatch &match, std::ostream *out)
{
    *out << "\"" << match.text.toStdString() << "\" at " << match.range.location << "+" << match.range.length;
}
} // namespace platform::ui

using namespace platform::ui;

namespace {

struct MatchCase
{
    const char *name;
    const char *text; // UTF-8
    QList<TextMatch> handles;
    QList<TextMatch> hashtags;
};

TextMatch at(qsizetype location, const char *text)
{
    const QString string = QString::fromUtf8(text);
    return {TextRange{location, string.size()}, string};
}

class HandlesAndHashtags : public testing::TestWithParam<MatchCase>
{
};

TEST_P(HandlesAndHashtags, AreFoundWhereTheyStand)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(userHandleMatches(text), GetParam().handles);
    EXPECT_EQ(hashtagMatches(text), GetParam().hashtags);
}

INSTANTIATE_TEST_SUITE_P(
    TextMatch, HandlesAndHashtags,
    testing::Values(MatchCase{"HandleAndHashtag", "@run and #go", {at(0, "@run")}, {at(9, "#go")}},
                    MatchCase{"LoneSigns", "a @ b # c", {at(2, "@")}, {at(6, "#")}},
                    MatchCase{"EmailIsNoHandle", "mail bob@example.com", {}, {}},
                    MatchCase{"AfterAccentedLetterIsNoHandle", "caf\xc3\xa9@x", {}, {}},
                    MatchCase{"AccentedNameIsWhole", "hi @\xc3\xa9mile_2!", {at(3, "@\xc3\xa9mile_2")}, {}},
                    MatchCase{"AfterPunctuation", "(@amy) x#no #a_b#c", {at(1, "@amy")}, {at(12, "#a_b")}}),
    [](const testing::TestParamInfo<MatchCase> &info) { return info.param.name; });

TEST(TextMatch, InvalidExpressionFindsNothing)
{
    EXPECT_TRUE(regularExpressionMatches(QRegularExpression(QStringLiteral("(")), QStringLiteral("(((")).isEmpty());
}

struct AddressCase
{
    const char *name;
    const char *text;
    QList<TextMatch> found;
    const char *firstUrl = nullptr;
};

class WebAddresses : public testing::TestWithParam<AddressCase>
{
};

TEST_P(WebAddresses, AreFoundWithTheirUrl)
{
    const QList<WebAddressMatch> found = detectWebAddresses(QString::fromUtf8(GetParam().text));
    QList<TextMatch> matches;
    for (const WebAddressMatch &address : found)
        matches.append(address.match);
    EXPECT_EQ(matches, GetParam().found);
    if (GetParam().firstUrl) {
        EXPECT_EQ(found.value(0).url, QUrl(QString::fromUtf8(GetParam().firstUrl)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WebAddressDetector, WebAddresses,
    testing::Values(
        AddressCase{"Https", "see https://kova.example/plan?w=3#top now", {at(4, "https://kova.example/plan?w=3#top")},
                    "https://kova.example/plan?w=3#top"},
        AddressCase{"Www", "at WWW.Example.org/runs.", {at(3, "WWW.Example.org/runs")}, "http://www.example.org/runs"},
        AddressCase{"BareDomains", "example.com, run.co.uk:8080/x", {at(0, "example.com"), at(13, "run.co.uk:8080/x")},
                    "http://example.com"},
        AddressCase{"BracketsAndPunctuation", "(see http://a.example/b_(c)).",
                    {at(5, "http://a.example/b_(c)")}},
        AddressCase{"EmailIsNoAddress", "bob@example.com or me@www.example.com", {}},
        AddressCase{"UnknownEndingsAndOtherSchemes", "notes.txt e.g. ftp://x.example javascript:alert(1) http://", {}},
        AddressCase{"LongerEndingIsNotCut", "example.community", {}}),
    [](const testing::TestParamInfo<AddressCase> &info) { return info.param.name; });

// A user name or password before the host is refused: the address reads
// as one site and opens another.
TEST(WebAddressDetector, OnlyHttpAndHttpsWithAHostAndNoCredentialsAreOpenable)
{
    EXPECT_TRUE(isOpenableWebAddress(webAddressUrl(QStringLiteral("www.example.com"))));
    EXPECT_TRUE(isOpenableWebAddress(webAddressUrl(QStringLiteral("HTTPS://example.com/x"))));
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "mailto:bob@example.com",
                             "ftp://example.com", "http://", "", "kova://open",
                             "http://trusted.example@other.example/", "https://user:secret@example.com/x",
                             "https://:secret@example.com/"})
        EXPECT_FALSE(isOpenableWebAddress(webAddressUrl(QString::fromUtf8(link)))) << link;
}

} // namespace
