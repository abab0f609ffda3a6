/*
 * Checks the helpers that build styled text and those that change it in place. The builders return
 * an AttributedString whose attributes are read back by character index, while the mutable helpers
 * take the text as their first argument and restyle, extend or link it. Ranges are written as
 * start and length, and a range that does not fit must leave the text as it was. The last test
 * passes a built string on to a QTextDocument to see that the text and its alignment survive.
 */
#include "app/base/foundation/AttributedStringSPXAdditions.h"
#include "app/base/foundation/MutableAttributedStringSPXAdditions.h"

#include "platform/text/AttributedTextRendering.h"
#include "platform/text/SystemFont.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Builders = AttributedStringSPXAdditions;
namespace Mutable = MutableAttributedStringSPXAdditions;
using platform::ui::AttributedString;
using platform::ui::MutableAttributedString;
using platform::ui::ParagraphStyle;
using platform::ui::TextAlignment;
using platform::ui::TextAttributes;
using platform::ui::TextRange;
namespace TextAttribute = platform::ui::TextAttribute;

namespace {

// A missing key yields a default-constructed ParagraphStyle, so this alone cannot tell "absent"
// from "default". The standard-set test therefore also checks the number of attributes.
ParagraphStyle styleOf(const TextAttributes &attributes)
{
    return attributes.value(TextAttribute::ParagraphStyle).value<ParagraphStyle>();
}

QFont boldFont()
{
    return platform::ui::systemFontOfSize(14, QFont::Bold);
}

TEST(AttributedTextBuilders, MissingColourAndFontGiveTheStandardSet)
{
    const AttributedString text = Builders::attributedString(QStringLiteral("Go"), std::nullopt, std::nullopt);

    const TextAttributes attributes = text.attributesAt(0);
    // Exactly font, colour, paragraph style and kern; a fifth key would fail here even if those
    // four were right.
    EXPECT_EQ(attributes.size(), 4);
    EXPECT_EQ(attributes.value(TextAttribute::Font).value<QFont>(), platform::ui::systemFontOfSize(18));
    EXPECT_EQ(attributes.value(TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(styleOf(attributes), ParagraphStyle{});
    EXPECT_EQ(attributes.value(TextAttribute::Kern), QVariant(0.0));
    // One run means the attributes cover both characters of "Go" evenly.
    EXPECT_EQ(text.runs().size(), 1);
}

TEST(AttributedTextBuilders, LineSpacingAndMultipleVariantsFillTheirOwnField)
{
    const AttributedString spaced = Builders::attributedString(
        QStringLiteral("a"), QColor(Qt::red), boldFont(), TextAlignment::Center, 6, 1.5);
    const TextAttributes spacedAttributes = spaced.attributesAt(0);
    // The fields are alignment, line spacing and line height multiple. The spacing 6 must land in
    // the second and leave the third at 0; the multiple builder below does the reverse with 1.2.
    EXPECT_EQ(styleOf(spacedAttributes), (ParagraphStyle{TextAlignment::Center, 6, 0}));
    EXPECT_EQ(spacedAttributes.value(TextAttribute::Kern), QVariant(1.5));
    EXPECT_EQ(spacedAttributes.value(TextAttribute::Font).value<QFont>(), boldFont());
    EXPECT_EQ(spacedAttributes.value(TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::red));

    const AttributedString tall = Builders::attributedStringWithLineHeightMultiple(
        QStringLiteral("a"), std::nullopt, std::nullopt, TextAlignment::Right, 1.2);
    EXPECT_EQ(styleOf(tall.attributesAt(0)), (ParagraphStyle{TextAlignment::Right, 0, 1.2}));
    EXPECT_EQ(tall.attributesAt(0).value(TextAttribute::Kern), QVariant(0.0));

    // A null and an empty QString must behave alike and produce text without any run, not one run
    // of length zero.
    for (const QString &empty : {QString(), QStringLiteral("")}) {
        const AttributedString none = Builders::attributedStringWithLineHeightMultiple(
            empty, std::nullopt, std::nullopt, TextAlignment::Left, 1.2);
        EXPECT_EQ(none.length(), 0);
        EXPECT_TRUE(none.runs().isEmpty());
    }
}

TEST(AttributedTextBuilders, UpdatedCopyLeavesTheOriginal)
{
    const AttributedString original(QStringLiteral("abcdef"));
    const TextAttributes red{{TextAttribute::ForegroundColor, QColor(Qt::red)}};

    // The range starts at 1 and is 2 long, so it covers indexes 1 and 2; index 3 is the first one
    // past it and must stay bare.
    const AttributedString updated = Builders::attributedStringWithUpdatedAttributes(original, red, {1, 2});
    EXPECT_EQ(updated.attributesAt(1), red);
    EXPECT_TRUE(updated.attributesAt(3).isEmpty());
    EXPECT_TRUE(original.attributesAt(1).isEmpty());
    // Start 5 plus length 2 ends at 7, past the six characters. The result is an unchanged copy;
    // the range is not shortened to fit.
    EXPECT_EQ(Builders::attributedStringWithUpdatedAttributes(original, red, {5, 2}), original);

    EXPECT_EQ(Builders::sharedParagraphStyle(), Builders::sharedParagraphStyle());
}

TEST(AttributedTextBuilders, UpdateRestylesTheWholeTextAndKeepsOtherKeys)
{
    MutableAttributedString text(QStringLiteral("about us"));
    // The link covers "about" only and is set before the restyling, so the update has an existing
    // attribute that it must not wipe out.
    Mutable::setLinkUrl(text, QUrl(QStringLiteral("https://example.com")), {0, 5});

    Mutable::updateWithColor(text, QColor(Qt::white), boldFont(), TextAlignment::Center);

    EXPECT_EQ(text.attribute(TextAttribute::Link, 0), QUrl(QStringLiteral("https://example.com")));
    // Index 0 lies inside the link and index 7 is the last character, outside it. Checking both
    // shows that the new style reaches across the run boundary.
    for (qsizetype index : {0, 7}) {
        const TextAttributes attributes = text.attributesAt(index);
        EXPECT_EQ(attributes.value(TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::white));
        EXPECT_EQ(attributes.value(TextAttribute::Font).value<QFont>(), boldFont());
        EXPECT_EQ(styleOf(attributes).alignment, TextAlignment::Center);
    }
}

TEST(AttributedTextBuilders, AppendStylesOnlyTheNewPieceWithWhatIsGiven)
{
    MutableAttributedString mark;
    Mutable::appendAttributedString(mark, QStringLiteral("5"), boldFont(), QColor(Qt::red));
    Mutable::appendAttributedString(mark, QStringLiteral("K"), platform::ui::systemFontOfSize(10), std::nullopt);
    // An empty piece adds no characters, so its blue must not show up anywhere.
    Mutable::appendAttributedString(mark, QString(), boldFont(), QColor(Qt::blue));

    EXPECT_EQ(mark.string(), QStringLiteral("5K"));
    const TextAttributes first = mark.attributesAt(0);
    EXPECT_EQ(first.value(TextAttribute::Font).value<QFont>(), boldFont());
    EXPECT_EQ(first.value(TextAttribute::ForegroundColor).value<QColor>(), QColor(Qt::red));
    // No colour given: the label's own colour shows through.
    const TextAttributes second = mark.attributesAt(1);
    // A single key proves that the colour was left out altogether, rather than filled with a
    // default or carried over from the red "5".
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(second.value(TextAttribute::Font).value<QFont>(), platform::ui::systemFontOfSize(10));
}

TEST(AttributedTextBuilders, LinksOnlyWhatIsThereAndFits)
{
    const QUrl site(QStringLiteral("https://example.com/software/solutions.htm"));
    MutableAttributedString text(QStringLiteral("we build technology solutions, technology too"));
    // Kept as a value to compare with, so that the two refused calls can be shown to have changed
    // nothing.
    const AttributedString before = text;

    EXPECT_FALSE(Mutable::setAsLink(text, QStringLiteral("gadgets"), site));
    // An empty search text counts as not found, although an empty string could be said to match at
    // position 0.
    EXPECT_FALSE(Mutable::setAsLink(text, QString(), site));
    EXPECT_EQ(text, before);

    EXPECT_TRUE(Mutable::setAsLink(text, QStringLiteral("technology"), site));
    TextRange linked;
    EXPECT_EQ(text.attribute(TextAttribute::Link, 9, &linked), site);
    // "we build " takes up indexes 0 to 8, so the word starts at 9 and is 10 characters long. Its
    // second occurrence starts at 31.
    EXPECT_EQ(linked, (TextRange{9, 10}));
    EXPECT_FALSE(text.attribute(TextAttribute::Link, 31).isValid()); // first occurrence only

    MutableAttributedString ten(QStringLiteral("0123456789"));
    EXPECT_TRUE(Mutable::setLinkUrl(ten, site, {2, 5}));
    // 8 + 5 is 13, beyond the ten characters, so the call is refused.
    EXPECT_FALSE(Mutable::setLinkUrl(ten, site, {8, 5}));
    // Even a zero-length range is refused when its start lies past the end.
    EXPECT_FALSE(Mutable::setLinkUrl(ten, site, {11, 0}));
    // The one accepted link splits the text into 0-1, 2-6 and 7-9. More runs would mean that a
    // refused call had left a mark.
    EXPECT_EQ(ten.runs().size(), 3);
}

TEST(AttributedTextBuilders, BuiltTextRendersAsPlainText)
{
    const AttributedString text = Builders::attributedString(QStringLiteral("<b>Run</b>"), QColor(Qt::red),
                                                              std::nullopt, TextAlignment::Center);
    QTextDocument document;
    platform::ui::setDocumentText(document, text);
    // The tags must come out as literal characters, so the text may not be handed to the document
    // as HTML.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("<b>Run</b>"));
    // The mask removes the vertical alignment flags, which would otherwise take part in the
    // comparison.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

} // namespace
