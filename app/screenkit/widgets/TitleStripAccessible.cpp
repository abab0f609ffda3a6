/*
 * Presents a strip that paints its own titles as a tab list with one tab per title. Nothing is
 * stored here: names, places and selection are read from the strip at each question, so they
 * follow its current titles and size. A press goes through the strip's own animated selection,
 * which also notifies.
 */
#include "app/screenkit/widgets/TitleStripAccessible.h"

#include "app/screenkit/widgets/TitleStripControl.h"

#include "platform/ui/ViewController.h"

#include <cmath>
#include <mutex>

namespace {

QAccessibleInterface *titleStripFactory(const QString &, QObject *object)
{
    if (auto *strip = qobject_cast<TitleStripControl *>(object))
        return new TitleStripAccessible(strip);
    return nullptr;
}

} // namespace

TitleStripAccessible::TitleStripAccessible(TitleStripControl *strip)
    : DrawnPartsAccessible(strip, QAccessible::PageTabList)
{
}

TitleStripControl *TitleStripAccessible::strip() const
{
    return static_cast<TitleStripControl *>(control());
}

QString TitleStripAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && strip()->accessibleName().isEmpty())
        return platform::ui::ViewController::titleOfScreenHolding(strip());
    return DrawnPartsAccessible::text(t);
}

int TitleStripAccessible::partCount() const
{
    return static_cast<int>(strip()->sectionTitles().size());
}

QString TitleStripAccessible::partName(int index) const
{
    return strip()->sectionTitles().value(index);
}

QRect TitleStripAccessible::partRect(int index) const
{
    const double width = strip()->segmentWidth();
    // Left edge and width are rounded separately: three titles in 320 points give segments of
    // 106.67, so tabs at 0, 107 and 213, each 107 wide.
    return QRect(static_cast<int>(std::round(width * index)), 0, static_cast<int>(std::round(width)),
                 strip()->height());
}

bool TitleStripAccessible::partSelected(int index) const
{
    return strip()->selectedIndex() == index;
}

void TitleStripAccessible::pressPart(int index)
{
    // Pressing the tab already selected does nothing, so no second change is reported.
    if (index != strip()->selectedIndex())
        strip()->setSelectedIndex(index, true);
}

void TitleStripAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(titleStripFactory); });
}
