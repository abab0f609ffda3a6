/*
 * Checks a label that shortens one line of text to its width and ends it with an ellipsis. The
 * first test reads displayedText() at several widths, and the second compares painted pixels with
 * those of ordinary labels.
 */
#include "platform/views/FontMetrics.h"
#include "platform/views/TruncatingLabel.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QString kPlace = QStringLiteral("Current: Austin, TX, United States");

struct TruncationCase {
    const char *name;
    int width;
    bool wordWrap;
    bool cut;
};

class TruncatingLabelTest : public ::testing::TestWithParam<TruncationCase>
{
};

TEST_P(TruncatingLabelTest, CutsOnlyAOneLineTextTooWideForIt)
{
    const TruncationCase &c = GetParam();
    TruncatingLabel label;
    label.setFont(BundledFont::systemFont(17));
    label.setText(kPlace);
    label.setWordWrap(c.wordWrap);
    label.resize(c.width, 44);
    const QString shown = label.displayedText();
    // Covers both the text that fits and the wrapping label, which keeps its full text even at a
    // width of 200.
    if (!c.cut) {
        EXPECT_EQ(shown, kPlace);
        return;
    }
    // U+2026 is the single ellipsis character, so chopping one character leaves the part that was
    // kept, which must be the start of the full text.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(kPlace.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), c.width);
}

INSTANTIATE_TEST_SUITE_P(Widths, TruncatingLabelTest,
                         ::testing::Values(TruncationCase{"Wide", 600, false, false},
                                           TruncationCase{"Narrow", 200, false, true},
                                           TruncationCase{"NarrowWrapping", 200, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// What is painted is the cut text, not the full one clipped at the edge.
TEST(TruncatingLabelPaintTest, PaintsTheCutTextAsAPlainLabelWould)
{
    TruncatingLabel cut;
    cut.setFont(BundledFont::systemFont(17));
    cut.setText(kPlace);
    cut.resize(200, 44);
    QLabel plain;
    plain.setFont(cut.font());
    plain.setText(cut.displayedText());
    plain.resize(cut.size());
    QLabel clipped;
    clipped.setFont(cut.font());
    clipped.setText(kPlace);
    clipped.resize(cut.size());

    // Equality with the plain label shows that the cut text is what gets painted. The clipped
    // label guards that result: if it looked the same, the first comparison would prove nothing.
    const QImage drawn = cut.grab().toImage();
    EXPECT_EQ(drawn, plain.grab().toImage());
    EXPECT_NE(drawn, clipped.grab().toImage());
}

} // namespace
