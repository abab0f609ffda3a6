#include "app/screenkit/widgets/TitleStripAccessible.h"

#include "app/screenkit/widgets/TitleStripControl.h"

#include <cmath>
#include <mutex>

namespace {

QAccessibleInterface *titleStripFactory(const QString &, QObject *object)
{
    if (auto *strip = qobject_cast<TitleStripControl *>(object))
        return new TitleStripAccessible(strip);
    return nullptr;
}

// One title of the strip.
class TitleTabAccessible : public QAccessibleInterface
{
public:
    TitleTabAccessible(TitleStripAccessible *parent, int index) : m_parent(parent), m_index(index) {}

    bool isValid() const override { return m_parent->isValid() && m_index < strip()->sectionTitles().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? strip()->sectionTitles().value(m_index) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const double width = strip()->segmentWidth();
        const QRect local(static_cast<int>(std::round(width * m_index)), 0, static_cast<int>(std::round(width)),
                          strip()->height());
        return QRect(strip()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = strip()->selectedIndex() == m_index;
        s.invisible = !strip()->isVisible();
        return s;
    }

private:
    TitleStripControl *strip() const { return m_parent->strip(); }

    TitleStripAccessible *m_parent;
    int m_index;
};

} // namespace

TitleStripAccessible::TitleStripAccessible(TitleStripControl *strip) : QAccessibleWidget(strip, QAccessible::PageTabList)
{
}

TitleStripAccessible::~TitleStripAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

TitleStripControl *TitleStripAccessible::strip() const
{
    return static_cast<TitleStripControl *>(widget());
}

int TitleStripAccessible::childCount() const
{
    return static_cast<int>(strip()->sectionTitles().size());
}

QAccessibleInterface *TitleStripAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = m_tabs.constFind(index); found != m_tabs.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *tab = new TitleTabAccessible(const_cast<TitleStripAccessible *>(this), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TitleStripAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *TitleStripAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *tab = child(i);
        if (tab && tab->rect().contains(x, y))
            return tab;
    }
    return nullptr;
}

void TitleStripAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(titleStripFactory); });
}
