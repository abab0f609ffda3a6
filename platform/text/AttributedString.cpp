/*
 * Stores styled text as one string plus a list of spans whose lengths add up to it, so a span's
 * position is found by summing the lengths before it. Lookups walk that list from the start. Range
 * edits run through changeSpans, which splits spans at both ends of the range, changes the
 * attribute sets between them and merges equal neighbours again. That merge, also done after an
 * append, brings equal styling into one form, on which the defaulted comparison depends.
 */
#include "platform/text/AttributedString.h"

namespace platform::ui {

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
    : m_text(text)
{
    if (!m_text.isEmpty())
        m_spans.push_back({m_text.size(), attributes});
}

// Reports the stored run as it is; attribute() may give a wider range because it compares one name
// only. An index outside the text gets an empty set and the empty range {index, 0}.
TextAttributes AttributedString::attributesAt(qsizetype index, TextRange *effectiveRange) const
{
    qsizetype start = 0;
    for (const Span &span : m_spans) {
        if (index >= start && index < start + span.length) {
            if (effectiveRange)
                *effectiveRange = {start, span.length};
            return span.attributes;
        }
        start += span.length;
    }
    if (effectiveRange)
        *effectiveRange = {index, 0};
    return {};
}

QVariant AttributedString::attribute(const QString &name, qsizetype index,
                                     TextRange *effectiveRange) const
{
    // Find the span holding the index, then widen over neighbours whose value
    // for this one name is the same.
    qsizetype start = 0;
    // With spans of 3, 2 and 4 units and one value shared by the first two, index 4 lands in the
    // second (start 3) and yields the range {0, 5}. Invalid values compare equal too, so absence
    // widens the same way.
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        const qsizetype length = m_spans[i].length;
        if (index < start || index >= start + length) {
            start += length;
            continue;
        }
        const QVariant value = m_spans[i].attributes.value(name);
        if (effectiveRange) {
            qsizetype first = start;
            qsizetype end = start + length;
            for (std::size_t j = i; j-- > 0 && m_spans[j].attributes.value(name) == value;)
                first -= m_spans[j].length;
            for (std::size_t j = i + 1; j < m_spans.size() && m_spans[j].attributes.value(name) == value; ++j)
                end += m_spans[j].length;
            *effectiveRange = {first, end - first};
        }
        return value;
    }
    if (effectiveRange)
        *effectiveRange = {index, 0};
    return {};
}

QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> runs;
    qsizetype start = 0;
    for (const Span &span : m_spans) {
        runs.append({{start, span.length}, span.attributes});
        start += span.length;
    }
    return runs;
}

// Splitting spans of 5 and 3 at position 7 leaves 5, 2 and 1 and returns 2. The two halves carry
// equal attributes, so a caller has to finish with coalesce() to restore the merged form.
std::size_t AttributedString::splitAt(qsizetype position)
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        if (position == start)
            return i;
        const qsizetype length = m_spans[i].length;
        if (position < start + length) {
            Span tail{start + length - position, m_spans[i].attributes};
            m_spans[i].length = position - start;
            m_spans.insert(m_spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += length;
    }
    return m_spans.size();
}

void AttributedString::coalesce()
{
    std::vector<Span> merged;
    merged.reserve(m_spans.size());
    for (Span &span : m_spans) {
        if (span.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == span.attributes)
            merged.back().length += span.length;
        else
            merged.push_back(std::move(span));
    }
    m_spans = std::move(merged);
}

template<typename Change>
bool MutableAttributedString::changeSpans(TextRange range, Change change)
{
    if (!range.isWithin(length()))
        return false;
    if (range.length == 0)
        return true;
    const std::size_t first = splitAt(range.location);
    // This split lies beyond the first one, so it inserts after `first` and leaves that index
    // valid. In the reverse order the split at the start could leave `last` one too low.
    const std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        change(m_spans[i].attributes);
    coalesce();
    return true;
}

bool MutableAttributedString::addAttributes(const TextAttributes &attributes, TextRange range)
{
    return changeSpans(range, [&](TextAttributes &set) { set.insert(attributes); });
}

bool MutableAttributedString::addAttribute(const QString &name, const QVariant &value, TextRange range)
{
    return changeSpans(range, [&](TextAttributes &set) { set.insert(name, value); });
}

bool MutableAttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    return changeSpans(range, [&](TextAttributes &set) { set = attributes; });
}

bool MutableAttributedString::removeAttribute(const QString &name, TextRange range)
{
    return changeSpans(range, [&](TextAttributes &set) { set.remove(name); });
}

void MutableAttributedString::append(const AttributedString &other)
{
    m_text += other.string();
    // runs() hands out copies, so appending a string to itself does not read the span list while
    // it grows.
    for (const Run &run : other.runs())
        m_spans.push_back({run.range.length, run.attributes});
    coalesce();
}

} // namespace platform::ui
