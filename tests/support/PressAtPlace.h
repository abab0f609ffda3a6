#pragma once

#include <QMetaObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace kova::test {

// How a failure names a widget: its class, object name and accessible name
// or text where it has them.
inline QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(widget->objectName());
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" named \"%1\"").arg(widget->accessibleName());
    return text;
}

// Presses `control` as a person does: a click on its window at the
// control's centre, so the window hands it to whatever widget is on top
// there. When another widget covers that point nothing is pressed and the
// result says which widget is in the way. The window must be shown.
inline ::testing::AssertionResult pressAtItsPlace(QWidget *control)
{
    if (!control)
        return ::testing::AssertionFailure() << "no control to press";
    if (!control->isVisible())
        return ::testing::AssertionFailure() << qPrintable(describeWidget(control)) << " is not on screen";
    QWidget *window = control->window();
    if (!window->windowHandle())
        return ::testing::AssertionFailure() << "the window of " << qPrintable(describeWidget(control))
                                             << " was never shown";
    const QPoint point = control->mapTo(window, control->rect().center());
    QWidget *top = window->childAt(point);
    if (top != control && !control->isAncestorOf(top))
        return ::testing::AssertionFailure() << qPrintable(describeWidget(control)) << " is covered at ("
                                             << point.x() << ", " << point.y() << ") of its window by "
                                             << qPrintable(describeWidget(top));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    return ::testing::AssertionSuccess();
}

} // namespace kova::test
