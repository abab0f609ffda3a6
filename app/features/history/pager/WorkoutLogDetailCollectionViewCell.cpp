/*
 * Creates the log view on first use, keeps it at the cell's full size and switches it between the
 * map and the no-route panel.
 */
#include "app/features/history/pager/WorkoutLogDetailCollectionViewCell.h"

#include "app/features/history/pager/WorkoutLogGPSView.h"

#include <QResizeEvent>

WorkoutLogDetailCollectionViewCell::WorkoutLogDetailCollectionViewCell(QWidget *parent)
    : platform::ui::CollectionViewCell(parent)
{
}

void WorkoutLogDetailCollectionViewCell::initializeLogViewForType(int type)
{
    if (!m_logView) {
        m_logView = new WorkoutLogGPSView(this);
        m_logView->setGeometry(rect());
        m_logView->show();
    }
    // Hiding the map also clears the route and undoes an enlargement, so a reused cell starts
    // without the previous log's map.
    if (type == 1)
        m_logView->hideGPSMapView(false);
    else if (type == 0)
        m_logView->hideGPSMapView(true);
}

LogViewProtocol *WorkoutLogDetailCollectionViewCell::logView() const
{
    return m_logView.data();
}

void WorkoutLogDetailCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    platform::ui::CollectionViewCell::resizeEvent(event);
    if (m_logView)
        m_logView->setGeometry(rect());
}
