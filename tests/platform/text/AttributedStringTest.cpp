/*
 * Checks text whose character ranges carry attributes, seen as a list of runs with equal styling.
 * Edits split runs where the styling starts to differ and join neighbours that become equal, so
 * two texts compare by content and not by the steps that built them. A final parameterised test
 * passes good and bad ranges to each of the three range edits.
 */
#include "platform/text/AttributedString.h"

#include <QColor>

#include <limits>

#include <gtest/gtest.h>

using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::TextAttributes;
using platform::ui::TextRange;
namespace TextAttribute = platform::ui::TextAttribute;

namespace {

const TextAttributes kRed{{TextAttribute::ForegroundColor, QColor(Qt::red)}};
const TextAttributes kLink{{TextAttribute::Link, QStringLiteral("https://example.com")}};

TEST(AttributedString, RestylingARangeSplitsRunsAndKeepsOtherKeys)
{
    MutableAttributedString text(QStringLiteral("Hello world"), kRed);
    ASSERT_TRUE(text.addAttributes(kLink, {6, 5}));

    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].range, (TextRange{0, 6}));
    EXPECT_EQ(runs[0].attributes, kRed);
    EXPECT_EQ(runs[1].range, (TextRange{6, 5}));
    EXPECT_EQ(runs[1].attributes.value(TextAttribute::ForegroundColor), QColor(Qt::red));
    EXPECT_EQ(runs[1].attributes.value(TextAttribute::Link), QStringLiteral("https://example.com"));

    // The colour is the same across both runs, so its effective range spans them.
    TextRange effective;
    EXPECT_EQ(text.attribute(TextAttribute::ForegroundColor, 8, &effective), QColor(Qt::red));
    EXPECT_EQ(effective, (TextRange{0, 11}));
    // A missing key gives an invalid value, yet the effective range is still filled in: the
    // stretch without a link, up to 6.
    EXPECT_FALSE(text.attribute(TextAttribute::Link, 2, &effective).isValid());
    EXPECT_EQ(effective, (TextRange{0, 6}));
    // Index 11 is one past the last character and gives no attributes.
    EXPECT_TRUE(text.attributesAt(11).isEmpty());
}

TEST(AttributedString, EqualStylingComparesEqualHoweverItWasBuilt)
{
    MutableAttributedString pieces(QStringLiteral("ab"));
    pieces.append(AttributedString(QStringLiteral("cd"), kRed));
    // Once "ab" is red as well, it matches its neighbour and the two runs become one.
    pieces.addAttributes(kRed, {0, 2});

    EXPECT_EQ(pieces, AttributedString(QStringLiteral("abcd"), kRed));
    EXPECT_EQ(pieces.runs().size(), 1);

    // Takes the colour off "bc" only, leaving red, plain, red.
    ASSERT_TRUE(pieces.removeAttribute(TextAttribute::ForegroundColor, {1, 2}));
    EXPECT_EQ(pieces.runs().size(), 3);
    ASSERT_TRUE(pieces.setAttributes(kRed, {0, 4}));
    EXPECT_EQ(pieces, AttributedString(QStringLiteral("abcd"), kRed));
}

TEST(AttributedString, AppendKeepsBothSidesStyling)
{
    MutableAttributedString text(QStringLiteral("5"), kRed);
    text.append(AttributedString(QStringLiteral("K"), kLink));
    text.append(AttributedString());

    EXPECT_EQ(text.string(), QStringLiteral("5K"));
    EXPECT_EQ(text.attributesAt(0), kRed);
    EXPECT_EQ(text.attributesAt(1), kLink);
    // Attributes given with empty text have no characters to hold them, so there is no run.
    EXPECT_TRUE(AttributedString(QString(), kRed).runs().isEmpty());
}

struct RangeCase
{
    const char *name;
    TextRange range;
    bool accepted;
};

class AttributedStringRangeTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P(AttributedStringRangeTest, RangesOutsideTheTextChangeNothing)
{
    const RangeCase &c = GetParam();
    const AttributedString original(QStringLiteral("0123456789"), kRed);
    MutableAttributedString text(original);

    // The edits build on each other in one text, and the return value alone tells whether a range
    // was accepted.
    EXPECT_EQ(text.addAttributes(kLink, c.range), c.accepted);
    EXPECT_EQ(text.setAttributes(kLink, c.range), c.accepted);
    EXPECT_EQ(text.removeAttribute(TextAttribute::ForegroundColor, c.range), c.accepted);
    // An empty range is accepted but must change nothing either. For the other accepted ranges
    // only the return values are checked.
    if (!c.accepted || c.range.length == 0) {
        EXPECT_EQ(text, original);
    }
}

// A range may start at the end of the text if it is empty, so {10, 0} passes and {11, 0} does not.
// In the last case location plus length exceeds qsizetype, so a bounds check must not depend on
// that sum. The names become part of the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AttributedStringRangeTest,
    testing::Values(RangeCase{"Inside", {2, 5}, true},
                    RangeCase{"WholeText", {0, 10}, true},
                    RangeCase{"EmptyAtEnd", {10, 0}, true},
                    RangeCase{"RunsPastEnd", {8, 5}, false},
                    RangeCase{"StartsPastEnd", {11, 0}, false},
                    RangeCase{"NegativeLocation", {-1, 2}, false},
                    RangeCase{"NegativeLength", {3, -1}, false},
                    RangeCase{"LengthOverflows", {5, std::numeric_limits<qsizetype>::max()}, false}),
    [](const testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

} // namespace
