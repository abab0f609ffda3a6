#pragma once

#include "platform/text/AttributedString.h"

#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>

class QTextDocument;

namespace platform::ui {

// The character format of an attribute set; keys the renderer does not know
// are left out.
QTextCharFormat charFormat(const TextAttributes &attributes);
QTextBlockFormat blockFormat(const ParagraphStyle &style);

// Replaces the document's content with the text, always as plain text:
// "<b>" in the text is shown as the three characters it is. Each paragraph
// takes the paragraph style of its first character.
void setDocumentText(QTextDocument &document, const AttributedString &text);

// The runs as format ranges over string(), for drawing with a QTextLayout
// whose text is string().
QList<QTextLayout::FormatRange> formatRanges(const AttributedString &text);

} // namespace platform::ui
