#pragma once

#include "app/features/history/logtab/LogListBaseTableViewCell.h"
#include "platform/views/ImageView.h"

#include <QLabel>

#include <QPointer>


// One run of a day in the Log tab: its date (05/MAR/2024), distance in the
// user's unit, time (minutes uncapped), the medal when it is one of the two
// best runs, and the arrow to its page. The newest run of a day rounds the
// card's bottom corners. Reads the log's fields only, never its route.
class LogListDayInstanceTableViewCell : public LogListBaseTableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("LogListDayInstanceTableViewCell");

    LogListDayInstanceTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *logDateLabel() const { return m_logDateLabel; }
    QLabel *distanceLabel() const { return m_distanceLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    platform::ui::ImageView *bestTopImgView() const { return m_bestTopImgView; }
    platform::ui::ImageView *bestBottomImgView() const { return m_bestBottomImgView; }
    platform::ui::ImageView *discoverImgView() const { return m_discoverImgView; }

    void showBottomRoundCorners(bool show);

    // The row texts, by the rules the row shows them with.
    static QString dateText(double endTime);
    static QString distanceText(float miles, bool metric);
    static QString timeText(qint32 seconds);

protected:
    void didSetLogListModel() override;
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_logDateLabel;
    QPointer<QLabel> m_distanceLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<platform::ui::ImageView> m_bestTopImgView;
    QPointer<platform::ui::ImageView> m_bestBottomImgView;
    QPointer<platform::ui::ImageView> m_discoverImgView;
};
