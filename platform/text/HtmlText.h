#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

namespace platform::ui {

// A rich-text document that reads its markup and nothing else: every
// resource it asks for (pictures, style sheets, whatever the markup names,
// local files included) is answered with nothing, so reading HTML from a
// server never reaches the network or the disk. Qt's text documents run no
// scripts.
class InertTextDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

    // How many resources the markup asked for (all refused).
    int refusedResources() const { return m_refused; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_refused = 0;
};

// The text of an HTML fragment (a server's description) as an attributed
// string for a read-only text view: paragraphs and line breaks become line
// breaks, pictures and the content of scripts and style sheets are left
// out, bold and italic stay, every run takes `font` and `color`, and a link
// keeps its address under TextAttribute::Link (a string, as written; the
// reader decides whether it may open it). Read through InertTextDocument.
AttributedString attributedStringFromHtml(const QString &html, const QFont &font, const QColor &color);

} // namespace platform::ui
