/*
 * Builds a titled block of HTML text whose views are made on first use. textView() calls
 * titleLabel(), which also makes the line, so setAbout() needs only textView() to have all three.
 * The text is measured in a separate document, and that height sizes first the text view, then the
 * block. The title and the text view keep the width the block had when they were made, so the
 * block needs its width before either is asked for.
 */
#include "app/features/events/detail/KovaEventAboutView.h"

#include "app/features/events/detail/EventDetailStyle.h"
#include "app/features/events/detail/EventWebLink.h"

#include "platform/tables/AttributedTextView.h"
#include "platform/text/AttributedTextRendering.h"
#include "platform/text/HtmlText.h"
#include "platform/views/FontMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr int kTitleTop = 15;
constexpr int kTitleHeight = 14;
constexpr int kTextGap = 8;
constexpr int kBottomGap = 15;

// The height of `text` laid out `width` wide, with no limit on height.
int textHeight(const platform::ui::AttributedString &text, int width)
{
    QTextDocument document;
    platform::ui::setDocumentText(document, text);
    // A QTextDocument has a margin by default; left in place it would narrow the lines and add
    // height that the text view, with its zero inset, does not have.
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    // Rounded up so that a fractional height does not cut off the last line.
    return int(std::ceil(document.documentLayout()->documentSize().height()));
}

} // namespace

KovaEventAboutView::KovaEventAboutView(QWidget *parent) : platform::ui::View(parent) {}

QLabel *KovaEventAboutView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new QLabel(QStringLiteral("ABOUT THIS EVENT"), this);
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setFont(platform::ui::BundledFont::systemFont(12));
        QPalette palette = m_titleLabel->palette();
        palette.setColor(QPalette::WindowText, EventDetailStyle::aboutTitleGrey());
        m_titleLabel->setPalette(palette);
        m_titleLabel->setGeometry(0, kTitleTop, width(), kTitleHeight);
        m_titleLabel->show();
        // One pixel high at the screen's scale.
        const double pixel = 1.0 / std::max(1.0, devicePixelRatioF());
        // Made together with the title: lineView() is null until titleLabel() has run, and
        // setAbout() relies on textView() having triggered that.
        m_lineView = new platform::ui::View(this);
        m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
        m_lineView->setGeometry(0, 0, width(), std::max(1, int(std::lround(pixel))));
        m_lineView->show();
    }
    return m_titleLabel;
}

platform::ui::AttributedTextView *KovaEventAboutView::textView()
{
    if (!m_textView) {
        QLabel *title = titleLabel();
        m_textView = new platform::ui::AttributedTextView(this);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: the title covers 15
        // to 28, so the text starts at 28 + 1 + 8 = 37. The height stays 0 until setAbout() has
        // measured the content.
        m_textView->setGeometry(0, title->geometry().bottom() + 1 + kTextGap, title->width(), 0);
        m_textView->setTextContainerInset({});
        m_textView->setLinkColor(QColor(0, 122, 255));
        m_textView->setLinkHandler([](const QUrl &url, platform::ui::TextRange) { EventWebLink::open(url); });
        m_textView->show();
    }
    return m_textView;
}

void KovaEventAboutView::setAbout(const QString &about)
{
    m_about = about;
    // Text of spaces alone counts as empty too, though about() still returns it as given.
    // Returning here also avoids creating the child views for an event without a description.
    if (about.trimmed().isEmpty()) {
        resize(width(), 0);
        hide();
        return;
    }
    platform::ui::AttributedTextView *text = textView();
    const platform::ui::AttributedString content =
        platform::ui::attributedStringFromHtml(about, platform::ui::BundledFont::systemFont(14), Qt::black);
    text->setAttributedText(content);
    const int height = textHeight(content, text->width());
    text->setGeometry(text->x(), text->y(), text->width(), height);
    // Text 100 high, starting at 37, ends at 137, which makes the block 152 high.
    const int blockHeight = text->geometry().bottom() + 1 + kBottomGap;
    resize(width(), blockHeight);
    // The line sits at the block's bottom edge.
    m_lineView->setGeometry(0, blockHeight - m_lineView->height(), width(), m_lineView->height());
    show();
}
