/*
 * Turns JSON documents from the app bundle into styled text and help sections. The About and Terms
 * texts share one path: the paragraphs are joined into a single attributed string, then each link
 * entry is resolved to a range in that string and to an address built from a setting, and applied
 * if both exist. Missing data never raises an error: an unreadable document gives an empty result,
 * and an unresolved link leaves its words as ordinary text.
 */
#include "app/features/settings/about/AboutTexts.h"

#include "app/base/AppSettings.h"
#include "app/base/foundation/MutableAttributedStringSPXAdditions.h"
#include "platform/codec/Json.h"
#include "platform/foundation/Bundle.h"
#include "platform/text/SystemFont.h"

#include <QColor>
#include <QFile>
#include <QVariantMap>

namespace AboutTexts {

namespace {

using platform::ui::MutableAttributedString;
using platform::ui::ParagraphStyle;
namespace TextAttribute = platform::ui::TextAttribute;
using platform::ui::TextAttributes;

constexpr double kLineSpacing = 11;
constexpr double kBodySize = 14;
constexpr double kTitleSize = 16;

// A file that can't be opened, JSON that doesn't parse and a root that isn't an object all come
// back as an empty map, so callers need no failure branch of their own.
QVariantMap readDocument(const QString &name)
{
    QFile file(platform::Bundle::main().pathForResource(name, QStringLiteral("json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::Json::parse(file.readAll()).value_or(QVariant()).toMap();
}

TextAttributes bodyAttributes()
{
    ParagraphStyle style;
    style.alignment = platform::ui::TextAlignment::Left;
    style.lineSpacing = kLineSpacing;
    return {{TextAttribute::Font, platform::ui::systemFontOfSize(kBodySize)},
            {TextAttribute::ForegroundColor, QColor(49, 55, 65)},
            {TextAttribute::ParagraphStyle, QVariant::fromValue(style)}};
}

// A missing or unknown style falls through to the regular body font, so a paragraph needs a style
// only when it differs from that.
QFont fontForStyle(const QString &style)
{
    if (style == QLatin1String("title") || style == QLatin1String("heading"))
        return platform::ui::systemFontOfSize(kTitleSize, QFont::DemiBold);
    if (style == QLatin1String("company"))
        return platform::ui::systemFontOfSize(kBodySize, QFont::DemiBold);
    return platform::ui::systemFontOfSize(kBodySize);
}

// Paragraphs joined by their separators (a blank line unless one is given),
// each styled, then the links applied.
AttributedString styledDocument(const QString &name)
{
    const QVariantMap document = readDocument(name);
    MutableAttributedString text;
    const QVariantList paragraphs = document.value(QStringLiteral("paragraphs")).toList();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QVariantMap paragraph = paragraphs[i].toMap();
        TextAttributes attributes = bodyAttributes();
        // Replaces just the font; colour, alignment and line spacing stay those of the body for
        // each paragraph.
        attributes.insert(TextAttribute::Font, fontForStyle(paragraph.value(QStringLiteral("style")).toString()));
        text.append(AttributedString(paragraph.value(QStringLiteral("text")).toString(), attributes));
        // A separator belongs to the paragraph before it, and the last one's is ignored so that
        // the text has no trailing gap. An empty string counts as given and joins two paragraphs
        // directly; only an absent one becomes a blank line.
        if (i + 1 < paragraphs.size()) {
            const QVariant separator = paragraph.value(QStringLiteral("separator"));
            text.append(AttributedString(separator.isValid() ? separator.toString() : QStringLiteral("\n\n"),
                                         bodyAttributes()));
        }
    }
    // Links wait until the text is complete because occurrences are counted across the whole
    // document, not within a paragraph. An entry without an occurrence reads as 0, which
    // wordOccurrence rejects, so it makes no link.
    for (const QVariant &entry : document.value(QStringLiteral("links")).toList()) {
        const QVariantMap link = entry.toMap();
        const TextRange range = wordOccurrence(text.string(), link.value(QStringLiteral("phrase")).toString(),
                                               link.value(QStringLiteral("occurrence")).toInt());
        const QUrl target = linkTarget(link.value(QStringLiteral("setting")).toString(),
                                       link.value(QStringLiteral("path")).toString());
        if (range.location >= 0 && target.isValid())
            MutableAttributedStringSPXAdditions::setLinkUrl(text, target, range);
    }
    return text;
}

// Positions outside the text count as non-word, which lets a phrase at the very start or end
// match.
bool isWordCharacter(const QString &text, qsizetype index)
{
    return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber();
}

} // namespace

AttributedString aboutText()
{
    return styledDocument(QStringLiteral("settingsAbout"));
}

AttributedString termsText()
{
    return styledDocument(QStringLiteral("settingsTerms"));
}

QList<HelpSection> soundHelpSections()
{
    QList<HelpSection> sections;
    const QVariantMap document = readDocument(QStringLiteral("settingsSoundHelp"));
    for (const QVariant &entry : document.value(QStringLiteral("sections")).toList()) {
        const QVariantMap section = entry.toMap();
        sections << HelpSection{section.value(QStringLiteral("title")).toString(),
                                section.value(QStringLiteral("text")).toString()};
    }
    return sections;
}

TextRange wordOccurrence(const QString &text, const QString &phrase, int occurrence)
{
    // An empty phrase would be found at every position, so it is refused before the search.
    if (phrase.isEmpty() || occurrence < 1)
        return {-1, 0};
    int seen = 0;
    // Rejected hits don't count towards the occurrence. For the second "here" in "where is here,
    // or here", the hit at 1 is skipped because of the "w" before it, 9 counts as the first and 18
    // as the second, giving {18, 4}.
    for (qsizetype at = text.indexOf(phrase); at >= 0; at = text.indexOf(phrase, at + 1)) {
        if (isWordCharacter(text, at - 1) || isWordCharacter(text, at + phrase.size()))
            continue;
        if (++seen == occurrence)
            return {at, phrase.size()};
    }
    return {-1, 0};
}

QUrl linkTarget(const QString &settingKey, const QString &path)
{
    const QString value = AppSettings::stringValue(settingKey);
    if (value.isEmpty())
        return {};
    const QString base = value.contains(QStringLiteral("://")) ? value : QStringLiteral("https://") + value;
    // The path is appended as it stands, so after a bare host it must bring its own leading slash
    // or it would run into the host name. Strict parsing rejects malformed characters instead of
    // repairing them.
    QUrl url(base + path, QUrl::StrictMode);
    // A full address in the setting keeps its own scheme, so one that starts with http ends here
    // as an invalid URL and its phrase stays unlinked.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

} // namespace AboutTexts
