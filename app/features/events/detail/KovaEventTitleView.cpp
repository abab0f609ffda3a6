/*
 * Shows an event's logo and name side by side over a thin line, making the child views on first
 * use. Setting a logo or a title goes through the accessor that creates its view and lays it out
 * at once, so the label has its width before the title is cut to fit. The full title stays in
 * m_title and each layout cuts it afresh from there, so a widened view regains words that a narrow
 * one dropped.
 */
#include "app/features/events/detail/KovaEventTitleView.h"

#include "app/features/events/detail/EventDetailStyle.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QTextLayout>
#include <QUrl>

namespace {
constexpr int kLogoSide = 64;
constexpr int kTitleGap = 14;
constexpr int kMaxTitleLines = 2;

// `text` cut to the lines that fit `width`, the last one ending in an
// ellipsis when something was cut.
QString clampToLines(const QString &text, const QFont &font, int width, int lines)
{
    // Without a positive width there is nothing to fit; the text stays whole until a later layout
    // cuts it.
    if (width <= 0 || text.isEmpty())
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> made;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line takes in text only once it has a width, and the next createLine() starts where
        // this one ended.
        line.setLineWidth(width);
        made << line;
    }
    layout.endLayout();
    if (made.size() <= lines)
        return text;
    // With three lines made and two allowed, made.at(1) is the last one kept: head is line one,
    // and tail is everything from line two on, so the ellipsis stands for all that was cut.
    const QTextLine last = made.at(lines - 1);
    const QString head = text.left(last.textStart());
    const QString tail = text.mid(last.textStart());
    return head + QFontMetrics(font).elidedText(tail.simplified(), Qt::ElideRight, width);
}
} // namespace

KovaEventTitleView::KovaEventTitleView(QWidget *parent) : platform::ui::View(parent) {}

platform::ui::ImageView *KovaEventTitleView::logoImageView()
{
    if (!m_logoImageView) {
        m_logoImageView = new platform::ui::ImageView(this);
        m_logoImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        m_logoImageView->setBorder(1, EventDetailStyle::frameGrey());
        m_logoImageView->setClipsToBounds(true);
        // The line is made together with the logo, so a view given only a title has none.
        m_lineView = new platform::ui::View(this);
        m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
        layoutContent();
        m_logoImageView->show();
        m_lineView->show();
    }
    return m_logoImageView;
}

QLabel *KovaEventTitleView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new QLabel(this);
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setWordWrap(true);
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_titleLabel->setFont(platform::ui::BundledFont::systemFont(18));
        QPalette palette = m_titleLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        m_titleLabel->setPalette(palette);
        layoutContent();
        m_titleLabel->show();
    }
    return m_titleLabel;
}

void KovaEventTitleView::setLogoName(const QString &logoName)
{
    m_logoName = logoName;
    logoImageView()->setImageWithURL(QUrl(logoName, QUrl::StrictMode));
}

void KovaEventTitleView::setTitle(const QString &title)
{
    m_title = title;
    QLabel *label = titleLabel();
    label->setText(clampToLines(title, label->font(), label->width(), kMaxTitleLines));
}

void KovaEventTitleView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutContent();
}

void KovaEventTitleView::layoutContent()
{
    if (m_logoImageView)
        m_logoImageView->setGeometry(0, 0, kLogoSide, kLogoSide);
    if (m_lineView)
        m_lineView->setGeometry(0, 79, width(), 1);
    // At a width of 320 the title starts at 64 + 14 = 78 and gets the remaining 242.
    if (m_titleLabel) {
        m_titleLabel->setGeometry(kLogoSide + kTitleGap, 0, width() - kLogoSide - kTitleGap, kLogoSide);
        m_titleLabel->setText(clampToLines(m_title, m_titleLabel->font(), m_titleLabel->width(), kMaxTitleLines));
    }
}
