#pragma once

#include "platform/tables/CollectionViewCell.h"

#include <QPointer>
#include <QString>

class WorkoutLogGPSView;
class LogViewProtocol;

// A page of the log pager: one WorkoutLogGPSView filling the cell, made the
// first time the pager fills the cell and reused for every log it shows.
class WorkoutLogDetailCollectionViewCell final : public platform::ui::CollectionViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("workoutLogDetailCell");

    explicit WorkoutLogDetailCollectionViewCell(QWidget *parent = nullptr);

    // Makes the log view when the cell has none; 1 shows the map, 0 the
    // no-route panel, any other value changes nothing more.
    void initializeLogViewForType(int type);
    LogViewProtocol *logView() const;
    WorkoutLogGPSView *gpsView() const { return m_logView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<WorkoutLogGPSView> m_logView;
};
