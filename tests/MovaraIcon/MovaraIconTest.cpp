/*
 * Checks the icon type from its code point down to drawn pixels. Raw values are first tested
 * against the allowed range, then turned into strings, then looked up in the bundled font, and at
 * last drawn and compared as images. The font tests go through MovaraIconFont::font, whose
 * registration count must stay at one however many sizes are asked for. The drawing test tells
 * glyphs apart by counting dark pixels in chosen areas, so it needs no stored reference pictures.
 */
#include "MovaraIcon/AttributedStringIcon.h"
#include "MovaraIcon/MovaraIcon.h"
#include "MovaraIcon/MovaraIconBridge.h"
#include "MovaraIcon/MovaraIconFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>

#include <gtest/gtest.h>

using movaraicon::MovaraIcon;
using movaraicon::MovaraIconFont;

namespace {

struct RangeCase
{
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // in the list and hold only letters, digits or underscores.
    const char *name;
    // Signed and 64 bits wide, so that a negative number and one past the last Unicode code point
    // reach fromRawValue unchanged.
    qint64 rawValue;
    bool valid;
};

class IconRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P(IconRange, AdmitsOnlyThePrivateUseRange)
{
    const std::optional<MovaraIcon> icon = MovaraIcon::fromRawValue(GetParam().rawValue);
    // An assertion rather than an expectation: a wrong verdict ends the case before the value is
    // looked at.
    ASSERT_EQ(icon.has_value(), GetParam().valid);
    if (icon) {
        EXPECT_EQ(static_cast<qint64>(icon->rawValue()), GetParam().rawValue);
    }
}

// Both ends of the range are inclusive: 0xE900 and 0xEB3F pass, their outer neighbours 0xE8FF and
// 0xEB40 do not. 0x10E900 ends in the same sixteen bits as the first icon, so a check made after
// cutting the value to 16 bits would wrongly admit it.
INSTANTIATE_TEST_SUITE_P(Icons, IconRange,
                         testing::Values(RangeCase{"First", 0xE900, true}, RangeCase{"Last", 0xEB3F, true},
                                         RangeCase{"OneBelow", 0xE8FF, false}, RangeCase{"OneAbove", 0xEB40, false},
                                         RangeCase{"Negative", -0xE900, false},
                                         RangeCase{"BeyondUnicode", 0x10E900, false}),
                         [](const testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST(MovaraIcon, StringIsTheOneCodePointInThreeUtf8Bytes)
{
    const QString text = MovaraIcon::arrowBack.string();
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).unicode(), 0xE92E);
    // 0xE92E is 1110 100100 101110 in bits; with the UTF-8 prefixes 1110, 10 and 10 that gives EE,
    // A4 and AE.
    EXPECT_EQ(text.toUtf8(), QByteArray("\xEE\xA4\xAE"));
    EXPECT_EQ(MovaraIcon::arrowForward.rawValue(), 0xE92Fu);
    EXPECT_EQ(MovaraIcon::refresh.rawValue(), 0xE972u);
    EXPECT_EQ(movaraicon::MovaraIconBridge::string(0xE972), MovaraIcon::refresh.string());
    // The bridge takes a bare number and answers one outside the range with an empty string.
    EXPECT_TRUE(movaraicon::MovaraIconBridge::string(0xEB40).isEmpty());
    // The named constant and the icon made from its number must be equal and hash alike, or the
    // set would hold two.
    QSet<MovaraIcon> set{MovaraIcon::refresh, *MovaraIcon::fromRawValue(0xE972)};
    EXPECT_EQ(set.size(), 1);
}

TEST(MovaraIconFont, RegistersOnceAndCoversTheWholeRange)
{
    const QFont small = MovaraIconFont::font(26);
    const QFont large = MovaraIconFont::font(40);
    // Two sizes were asked for above, yet the font was registered once.
    EXPECT_EQ(MovaraIconFont::registrationCount(), 1);
    EXPECT_EQ(QFontInfo(small).family(), QStringLiteral("MOVARA-Icon"));
    EXPECT_EQ(small.pixelSize(), 26);
    EXPECT_EQ(large.pixelSize(), 40);

    const QRawFont raw = QRawFont::fromFont(large);
    ASSERT_TRUE(raw.isValid());
    // Stops at the first code without a glyph, instead of reporting up to 576 of them.
    for (char32_t code = MovaraIcon::kFirst; code <= MovaraIcon::kLast; ++code)
        ASSERT_TRUE(raw.supportsCharacter(code)) << std::hex << static_cast<uint>(code);
    EXPECT_FALSE(raw.supportsCharacter(char32_t(0xE8FF)));
    EXPECT_FALSE(raw.supportsCharacter(char32_t(0xEB40)));
}

TEST(MovaraIconFont, AttributedIconCarriesFontAndColourOverItsOneCharacter)
{
    const platform::ui::AttributedString text =
        movaraicon::attributedStringWithIcon(MovaraIcon::refresh, 40, QColor(Qt::red));
    ASSERT_EQ(text.length(), 1);
    // Font and colour share one run, as both cover the same single character.
    ASSERT_EQ(text.runs().size(), 1);
    const platform::ui::TextAttributes attributes = text.attributesAt(0);
    EXPECT_EQ(attributes.size(), 2);
    EXPECT_EQ(attributes.value(platform::ui::TextAttribute::Font).value<QFont>().family(),
              QStringLiteral("MOVARA-Icon"));
    EXPECT_EQ(attributes.value(platform::ui::TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::red));
}

// The glyph drawn at 100 px in black on white.
QImage drawGlyph(MovaraIcon icon)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(MovaraIconFont::font(100));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 100, 100), Qt::AlignCenter, icon.string());
    return image;
}

int inkIn(const QImage &image, const QRect &area)
{
    // Each comparison adds 0 or 1, so the sum is the number of pixels darker than mid-grey.
    // QRect's bottom and right are inclusive, hence <=, and the area must lie inside the image.
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

TEST(MovaraIconFont, DrawsBackForwardAndRefreshGlyphs)
{
    const QImage back = drawGlyph(MovaraIcon::arrowBack);
    const QImage forward = drawGlyph(MovaraIcon::arrowForward);
    const QImage refresh = drawGlyph(MovaraIcon::refresh);
    const QImage plain = drawGlyph(*MovaraIcon::fromRawValue(0xE900));
    // The halves meet without overlap: columns 0 to 49 and 50 to 99.
    const QRect left(0, 0, 50, 100);
    const QRect right(50, 0, 50, 100);

    // An arrow's head holds more ink than its shaft: the head's side is the
    // side it points to.
    EXPECT_GT(inkIn(back, left), inkIn(back, right) + 200);
    EXPECT_GT(inkIn(forward, right), inkIn(forward, left) + 200);
    // The refresh sign is a ring: ink around it, none in its middle.
    const QPoint middle = QRect(0, 0, 100, 100).center();
    // The centre of a 100 by 100 rectangle is (49, 49) in whole numbers, so the empty square
    // covers 41 to 56 both ways.
    EXPECT_EQ(inkIn(refresh, QRect(middle - QPoint(8, 8), QSize(16, 16))), 0);
    EXPECT_GT(inkIn(refresh, QRect(0, 0, 100, 100)), 1000);
    // Were one placeholder box drawn for each code, these images would be the same.
    EXPECT_NE(refresh, plain);
    EXPECT_NE(back, plain);
}

} // namespace
