/*
 * Watches a child's parent for resizing and runs the placing function each time. The follower is a
 * QObject child of the widget it places, so it goes when that widget goes.
 */
#include "app/screenkit/global/ParentSizeFollower.h"

#include <QEvent>
#include <QWidget>

ParentSizeFollower::ParentSizeFollower(QWidget *child, Place place)
    : QObject(child)
    , m_child(child)
    , m_place(std::move(place))
{
}

void ParentSizeFollower::install(QWidget *child, Place place)
{
    auto *follower = new ParentSizeFollower(child, std::move(place));
    child->parentWidget()->installEventFilter(follower);
    follower->apply();
}

bool ParentSizeFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child->parentWidget() && event->type() == QEvent::Resize)
        apply();
    // False lets the parent handle its resize event as usual.
    return false;
}

void ParentSizeFollower::apply()
{
    if (QWidget *parent = m_child->parentWidget())
        m_place(m_child, parent->size());
}
