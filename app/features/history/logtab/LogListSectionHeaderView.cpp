/*
 * Builds a section header with an upright colour bar and a white title over a background that can
 * be coloured. The constructor creates the views and gives them tags, and no member pointers are
 * kept: the setters and getters find the title and the bar by tag and the background through
 * backgroundView(). A view that is absent or of another type is skipped quietly.
 */
#include "app/features/history/logtab/LogListSectionHeaderView.h"

#include "platform/ui/Window.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QLabel>

using platform::ui::View;

LogListSectionHeaderView::LogListSectionHeaderView(const QString &reuseIdentifier, QWidget *parent)
    : platform::ui::TableViewHeaderFooterView(reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
    auto *background = new View;
    background->setBackgroundColor(Qt::transparent);
    platform::ui::ViewTag::setTag(background, kBackgroundTag);
    setBackgroundView(background);

    // Taken from the fixed design width, so the container does not follow the header's real width.
    const int width = platform::ui::Window::designSize().width() - 30;
    auto *container = new View(QRect(0, 0, width, kHeight), contentView());
    platform::ui::ViewTag::setTag(container, kContainerTag);
    // The 17 x 3 bar turned upright: 3 wide, 17 tall, centred vertically.
    auto *marker = new View(QRect(0, (kHeight - 17) / 2, 3, 17), container);
    // Half of the bar's width of 3, which makes both ends fully round.
    marker->setCornerRadius(1.5);
    marker->setClipsToBounds(true);
    platform::ui::ViewTag::setTag(marker, kMarkerTag);
    auto *label = new QLabel(container);
    // The bar ends at x 3, which leaves 5 between it and the title.
    label->setGeometry(8, 0, width, kHeight);
    label->setFont(platform::ui::BundledFont::systemFont(16, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    platform::ui::ViewTag::setTag(label, kTitleTag);
}

void LogListSectionHeaderView::setTitle(const QString &title)
{
    // The tag must be the one given in the constructor; with a different one the new title would
    // be dropped without any error.
    if (auto *label = qobject_cast<QLabel *>(platform::ui::ViewTag::viewWithTag(contentView(), kTitleTag)))
        label->setText(title);
}

QString LogListSectionHeaderView::title() const
{
    auto *label = qobject_cast<QLabel *>(platform::ui::ViewTag::viewWithTag(contentView(), kTitleTag));
    return label ? label->text() : QString();
}

void LogListSectionHeaderView::setMarkerColor(const QColor &color)
{
    if (auto *marker = qobject_cast<View *>(platform::ui::ViewTag::viewWithTag(contentView(), kMarkerTag)))
        marker->setBackgroundColor(color);
}

void LogListSectionHeaderView::setHeaderBackgroundColor(const QColor &color)
{
    // The colour goes to the background view, as the header itself was made transparent.
    if (auto *background = qobject_cast<View *>(backgroundView()))
        background->setBackgroundColor(color);
}

QColor LogListSectionHeaderView::headerBackgroundColor() const
{
    auto *background = qobject_cast<View *>(backgroundView());
    // An invalid colour, to be told apart with isValid(), means there is no background view of the
    // expected type.
    return background ? background->backgroundColor() : QColor();
}
