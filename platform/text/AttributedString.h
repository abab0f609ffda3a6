#pragma once

#include "platform/text/TextAttributes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform::ui {

// Text whose spans carry attribute sets (font, colours, paragraph style,
// kerning, link, and any keys of the app's own). A value: copies are
// independent. Adjacent spans with equal attributes are kept as one run, so
// two strings with the same text and the same styling compare equal however
// they were built. Nothing in the text is ever interpreted as markup.
class AttributedString
{
public:
    struct Run
    {
        TextRange range;
        TextAttributes attributes;
        friend bool operator==(const Run &, const Run &) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }

    // The attributes of the character at `index` (empty outside the text);
    // `effectiveRange` receives the run that carries them.
    TextAttributes attributesAt(qsizetype index, TextRange *effectiveRange = nullptr) const;
    // One attribute at `index` (invalid when absent); `effectiveRange`
    // receives the longest range around it with the same value, or absence.
    QVariant attribute(const QString &name, qsizetype index,
                       TextRange *effectiveRange = nullptr) const;
    // The runs from start to end; none for an empty text.
    QList<Run> runs() const;

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

protected:
    struct Span
    {
        qsizetype length;
        TextAttributes attributes;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // Index of the span that starts at `position`, splitting one if needed;
    // the span count when `position` is the end of the text.
    std::size_t splitAt(qsizetype position);
    // Merges neighbours with equal attributes and drops empty spans.
    void coalesce();

    QString m_text;
    std::vector<Span> m_spans; // lengths add up to m_text.size()
};

// An attributed string that can be restyled and extended. Operations that
// take a range refuse (answer false, change nothing) a range that does not
// lie wholly within the text, rather than clipping it silently.
class MutableAttributedString : public AttributedString
{
public:
    using AttributedString::AttributedString;
    MutableAttributedString(const AttributedString &other) : AttributedString(other) {}

    // Merges `attributes` into the sets over the range: named keys are
    // replaced, others stay.
    bool addAttributes(const TextAttributes &attributes, TextRange range);
    bool addAttribute(const QString &name, const QVariant &value, TextRange range);
    // Replaces the sets over the range with exactly `attributes`.
    bool setAttributes(const TextAttributes &attributes, TextRange range);
    bool removeAttribute(const QString &name, TextRange range);

    void append(const AttributedString &other);

private:
    template<typename Change>
    bool changeSpans(TextRange range, Change change);
};

} // namespace platform::ui
