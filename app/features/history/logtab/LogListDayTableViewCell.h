#pragma once

#include "app/features/history/logtab/LogListBaseTableViewCell.h"
#include "platform/views/View.h"

#include <QLabel>

#include <QPointer>


// The day row of the Log tab: "DAY n" (the day within its week) or
// "FREE RUN", and the number of runs. A day with runs rounds only its top
// corners (its run rows close the card); a day without any is a card of its
// own, its name dimmed.
class LogListDayTableViewCell : public LogListBaseTableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("LogListDayTableViewCell");
    static QColor dimmedDayColor();

    LogListDayTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *dayOfWeekLabel() const { return m_dayOfWeekLabel; }
    QLabel *totalRunsLabel() const { return m_totalRunsLabel; }
    platform::ui::View *topRoundView() const { return m_topRoundView; }
    platform::ui::View *bottomRoundView() const { return m_bottomRoundView; }

    void showOnlyTopRoundCorner(bool onlyTop);

protected:
    void didSetLogListModel() override;
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_dayOfWeekLabel;
    QPointer<QLabel> m_totalRunsLabel;
    QPointer<platform::ui::View> m_topRoundView;
    QPointer<platform::ui::View> m_bottomRoundView;
};
