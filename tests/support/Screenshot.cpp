/*
 * Builds a picture of a window from separate widget grabs, then saves and checks it.
 * saveScreenshot goes through saveScreenImage to screenImage, which paints what windowsOver lists
 * in that order, so the sorting there decides what covers what. A failed folder or save is
 * recorded without ending the function, so the image is still checked and returned.
 */
#include "tests/support/Screenshot.h"

#include "tests/support/AccessCheck.h"
#include "tests/support/TextContrast.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace kova::test {

QList<QWidget *> windowsOver(QWidget &window)
{
    const QList<QWindow *> order = QGuiApplication::topLevelWindows();
    // Is -1 when the window has no handle yet, and then every listed window counts as above it.
    const qsizetype own = order.indexOf(window.windowHandle());
    const QRect area(window.mapToGlobal(QPoint()), window.size());
    QList<QWidget *> over;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowHandle())
            continue;
        const bool above = other->isModal() || (other->parentWidget() && other->parentWidget()->window() == &window)
                           || order.indexOf(other->windowHandle()) > own;
        if (above && area.intersects(QRect(other->mapToGlobal(QPoint()), other->size())))
            over << other;
    }
    // Stacking beats show order only for modality: a modal window at index 1 still sorts after a
    // plain one at index 3.
    std::stable_sort(over.begin(), over.end(), [&order](QWidget *a, QWidget *b) {
        const bool aModal = a->isModal(), bModal = b->isModal();
        if (aModal != bModal)
            return bModal;
        return order.indexOf(a->windowHandle()) < order.indexOf(b->windowHandle());
    });
    return over;
}

QImage screenImage(QWidget &window)
{
    QImage shot = window.grab().toImage();
    const QPoint origin = window.mapToGlobal(QPoint());
    QPainter painter(&shot);
    // Global places become image places: a dialog at (130, 90) over a window at (100, 50) lands at
    // (30, 40).
    for (QWidget *other : windowsOver(window))
        painter.drawImage(other->mapToGlobal(QPoint()) - origin, other->grab().toImage());
    // The painter outlives the return statement, so it must let go of the image first.
    painter.end();
    return shot;
}

QImage saveScreenImage(QWidget &window, const QString &path)
{
    const QImage shot = screenImage(window);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << qPrintable(path);
    EXPECT_TRUE(shot.save(path)) << qPrintable(path);
    expectReadableTexts(window, shot, path);
    return shot;
}

QImage saveScreenshot(QWidget &window, const QString &path)
{
    // Texts first: the keyboard check's Tabs may leave a list scrolled anew,
    // and the texts are read as the image shows them.
    const QImage shot = saveScreenImage(window, path);
    if (everyScreenChecked())
        expectAccessible(window, path);
    return shot;
}

} // namespace kova::test
