#include "platform/views/FontMetrics.h"
#include "platform/views/WordBreakingLabel.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QChar kEllipsis(0x2026);

// A label of the log page's message: 12-point text, 5 points between lines.
class WordBreakingLabelTest : public ::testing::Test
{
protected:
    WordBreakingLabelTest()
    {
        label.setFont(BundledFont::systemFont(12));
        label.setLineSpacing(5);
    }
    WordBreakingLabel label;
};

// A word longer than the line breaks inside it; every line fits the width.
TEST_F(WordBreakingLabelTest, AWordLongerThanTheLineBreaksInside)
{
    const QString word = QStringLiteral("Wh") + QString(70, QLatin1Char('o')) + QLatin1Char('!');
    label.setText(word);
    label.resize(300, 200);
    const QStringList lines = label.displayedLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(QString()), word);
    for (const QString &line : lines)
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line), 300) << line.toStdString();
}

// The spacing lies between lines, not after the last.
TEST_F(WordBreakingLabelTest, SpacingLiesBetweenLines)
{
    label.setText(QStringLiteral("one"));
    const int oneLine = label.heightForWidth(300);
    label.setText(QStringLiteral("one two"));
    const int twoLines = label.heightForWidth(label.fontMetrics().horizontalAdvance(QStringLiteral("one")) + 2);
    EXPECT_NEAR(twoLines, 2 * oneLine + 5, 1);
}

struct TailCase
{
    const char *name;
    bool truncates;
    int room; // lines the label's height holds
};

class WordBreakingLabelTailTest : public WordBreakingLabelTest, public ::testing::WithParamInterface<TailCase>
{
};

// A text of many lines: with the tail truncated, the last line the height
// holds ends in "…"; with room for all, or without truncation, every line
// is kept (the area clips what it cannot show).
TEST_P(WordBreakingLabelTailTest, TheLastLineThatFitsEndsTheText)
{
    const TailCase &c = GetParam();
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("stride%1").arg(i);
    label.setText(words.join(QLatin1Char(' ')));
    const int all = int(label.linesAt(200).size());
    ASSERT_GT(all, 2);
    label.setText(QStringLiteral("x"));
    const int lineHeight = label.heightForWidth(200);
    label.setText(words.join(QLatin1Char(' ')));
    const int room = c.room > 0 ? c.room : all;
    label.setTruncatesTail(c.truncates);
    label.resize(200, room * lineHeight + (room - 1) * 5 + 1);
    const QStringList lines = label.displayedLines();
    const bool cut = c.truncates && room < all;
    EXPECT_EQ(lines.size(), cut ? room : all);
    EXPECT_EQ(lines.last().endsWith(kEllipsis), cut) << lines.last().toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(lines.last()), 200);
    EXPECT_TRUE(label.text().startsWith(lines.first()));
}

INSTANTIATE_TEST_SUITE_P(Tails, WordBreakingLabelTailTest,
                         ::testing::Values(TailCase{"TwoLinesCut", true, 2}, TailCase{"RoomForAll", true, 0},
                                           TailCase{"NotTruncating", false, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
