/*
 * Covers three text helpers: trimming, equality without case, and a search for one string inside
 * the elements of a list. All three are held to Unicode or edge cases where a plain ASCII version
 * would give another answer.
 */
#include "app/base/foundation/StringGlobal.h"

#include <gtest/gtest.h>

namespace {

using namespace StringGlobal;

TEST(StringGlobal, TrimRemovesSpacesAndLineBreaksAtBothEnds)
{
    EXPECT_EQ(trim(QStringLiteral(" \t\n Morning  run \r\n")), QStringLiteral("Morning  run"));
    // A no-break space and an em space count as space too; the double space inside the text above
    // stays.
    EXPECT_EQ(trim(QStringLiteral("\u00A0run\u2003")), QStringLiteral("run"));
    EXPECT_EQ(trim(QStringLiteral("  ")), QString());
}

TEST(StringGlobal, CaseInsensitiveEquality)
{
    EXPECT_TRUE(isEqualCaseInsensitiveToString(QStringLiteral("Morning RUN"), QStringLiteral("morning run")));
    EXPECT_TRUE(isEqualCaseInsensitiveToString(QStringLiteral("ÉTÉ"), QStringLiteral("été")));
    EXPECT_FALSE(isEqualCaseInsensitiveToString(QStringLiteral("run"), QStringLiteral("runs")));
}

TEST(StringGlobal, ContainsLooksForTheReceiverInEachElement)
{
    const QStringList list{QStringLiteral("Morning RUN"), QStringLiteral("walk")};
    EXPECT_TRUE(containsCaseInsensitiveString(QStringLiteral("run"), list));
    EXPECT_TRUE(containsCaseInsensitiveString(QStringLiteral("ALK"), list));
    EXPECT_FALSE(containsCaseInsensitiveString(QStringLiteral("jog"), list));
    // The receiver is the needle, not the haystack.
    EXPECT_FALSE(containsCaseInsensitiveString(QStringLiteral("Morning RUN today"), list));
    EXPECT_FALSE(containsCaseInsensitiveString(QStringLiteral("run"), QStringList()));
    // An empty needle finds nothing, although QString::contains() reports an empty string as
    // present in any text, so the helper needs a rule of its own.
    EXPECT_FALSE(containsCaseInsensitiveString(QString(), list));
}

} // namespace
