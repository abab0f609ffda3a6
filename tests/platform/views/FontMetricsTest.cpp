/*
 * Checks that text is measured with the font file in the app's resources, and that widths, line
 * heights and wrapping follow from it. The expected width is worked out a second way, from the
 * file itself, so a system font slipping in would show as a difference.
 */
#include "platform/foundation/Bundle.h"
#include "platform/views/FontMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QString kSample = QStringLiteral("Run 5K, walk 90 sec!");

// The sample's advance width at 14 points read straight from the bundled
// file's glyph table, bypassing the font database and any system font.
double widthFromBundledFile()
{
    const QString path = platform::Bundle::main().pathForResource(QStringLiteral("DejaVuSans"),
                                                                  QStringLiteral("ttf"), QStringLiteral("fonts"));
    // No hinting, so the advances are not fitted to whole pixels.
    QRawFont raw(path, 14.0, QFont::PreferNoHinting);
    const QList<quint32> glyphs = raw.glyphIndexesForString(kSample);
    double width = 0;
    // A plain sum of advances, without kerning between pairs.
    for (const QPointF &advance : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        width += advance.x();
    return width;
}

TEST(FontMetricsTest, BundledFontGivesTheFileMetricsWhateverTheSystemHas)
{
    // Stops the test here on failure, since the later numbers mean nothing without this font.
    ASSERT_TRUE(BundledFont::load()) << "resources/fonts/DejaVuSans.ttf in the app package";
    const QFont font = BundledFont::systemFont(14);
    EXPECT_EQ(QFontInfo(font).family(), BundledFont::family());
    EXPECT_NEAR(QFontInfo(font).pixelSize(), 14, 0) << "one design point per pixel";

    const double width = FontMetrics::widthOfText(kSample, font);
    EXPECT_NEAR(width, widthFromBundledFile(), 0.01);
    // Pinned from DejaVu Sans 2.37 advance widths (units per em 2048).
    EXPECT_NEAR(width, 146.6875, 0.01);
}

// For the 20 characters of the sample the allowance for rounding at double size is 20 / 64, or
// 0.3125.
TEST(FontMetricsTest, BoldFaceIsWiderAndSizesScaleLinearly)
{
    const double regular = FontMetrics::widthOfText(kSample, BundledFont::systemFont(14));
    EXPECT_GT(FontMetrics::widthOfText(kSample, BundledFont::boldSystemFont(14)), regular);
    // Advances are kept in 1/64 point steps: a little rounding per glyph.
    EXPECT_NEAR(FontMetrics::widthOfText(kSample, BundledFont::systemFont(28)), 2 * regular, kSample.size() / 64.0);
}

TEST(FontMetricsTest, SizeOfTextWrapsAtWordsAndNewlines)
{
    const QFont font = BundledFont::systemFont(14);
    const double line = FontMetrics::lineHeight(font);
    const QSizeF oneLine = FontMetrics::sizeOfText(kSample, font);
    EXPECT_EQ(oneLine.height(), std::ceil(line));
    EXPECT_EQ(oneLine.width(), std::ceil(FontMetrics::widthOfText(kSample, font)));

    // Half the width of the single line cannot hold the sample, so it needs at least two lines.
    const QSizeF wrapped = FontMetrics::sizeOfText(kSample, font, oneLine.width() / 2);
    EXPECT_GE(wrapped.height(), std::ceil(2 * line) - 1);
    EXPECT_LE(wrapped.width(), oneLine.width() / 2);

    // Newlines break even with no width given. The total is rounded up once, not line by line: a
    // line height of 16.3 would give 49, not 51.
    EXPECT_EQ(FontMetrics::sizeOfText(QStringLiteral("a\nb\nc"), font).height(), std::ceil(3 * line));
    // Empty text has no height either, not that of one blank line.
    EXPECT_EQ(FontMetrics::sizeOfText(QString(), font), QSizeF(0, 0));
}

} // namespace
