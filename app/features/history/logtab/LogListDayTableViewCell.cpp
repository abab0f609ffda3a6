/*
 * Shows the heading row of one day, with its name on the left and its number of runs on the right.
 * The model's cell type decides the count text, the name's colour and which corners are rounded,
 * while its index decides the name. All of this is set again with each model, because rows are
 * reused for days of another type.
 */
#include "app/features/history/logtab/LogListDayTableViewCell.h"

#include "app/features/history/logtab/KovaLogListModel.h"
#include "platform/views/CornerMask.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"

#include <QLabel>

using platform::ui::View;

// The blue part, 13 / 45, is about 0.29, or 74 on the 255 scale of the other two. The alpha of
// 0.75 does the dimming.
QColor LogListDayTableViewCell::dimmedDayColor()
{
    // Dimmed, yet dark enough to read on the white row.
    return QColor::fromRgbF(49 / 255.0f, 55 / 255.0f, 13 / 45.0f, 0.75f);
}

LogListDayTableViewCell::LogListDayTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : LogListBaseTableViewCell(style, reuseIdentifier, parent)
{
    // The card: a white rounded top and a white bottom strip that squares
    // the lower corners off where run rows follow.
    m_topRoundView = new View(contentView());
    m_topRoundView->setBackgroundColor(Qt::white);
    m_topRoundView->setCornerRadius(5);
    m_topRoundView->show();
    // Siblings are drawn in the order they are made: this strip lies over the rounded view, and
    // the labels made next lie over both.
    m_bottomRoundView = new View(contentView());
    m_bottomRoundView->setBackgroundColor(Qt::white);

    m_dayOfWeekLabel = new QLabel(contentView());
    m_dayOfWeekLabel->setFont(platform::ui::BundledFont::systemFont(15, QFont::Bold));
    m_totalRunsLabel = new QLabel(contentView());
    m_totalRunsLabel->setFont(platform::ui::BundledFont::systemFont(13));
    m_totalRunsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = m_totalRunsLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(112, 112, 112));
    m_totalRunsLabel->setPalette(palette);
}

void LogListDayTableViewCell::layoutSubviews()
{
    LogListBaseTableViewCell::layoutSubviews();
    const int w = width();
    const int h = height();
    m_topRoundView->setGeometry(0, 0, w, h);
    m_bottomRoundView->setGeometry(0, h - 10, w, 10);
    m_dayOfWeekLabel->setGeometry(12, 0, w / 2, h);
    // At a width of 320 the count spans 160 to 308. It ends 12 short of the right edge, the same
    // margin the day name has on the left.
    m_totalRunsLabel->setGeometry(w / 2, 0, w / 2 - 12, h);
}

void LogListDayTableViewCell::showOnlyTopRoundCorner(bool onlyTop)
{
    using namespace platform::ui;
    updateCellRoundingCorners(onlyTop ? RoundedCornerTopLeft | RoundedCornerTopRight : RoundedCornerAll);
    m_bottomRoundView->setHidden(onlyTop);
}

void LogListDayTableViewCell::didSetLogListModel()
{
    const auto &model = logListModel();
    if (!model)
        return;
    // Starts from black and a visible count each time, which undoes what a day without runs left
    // on a reused row. Only that case changes them below.
    QPalette palette = m_dayOfWeekLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_totalRunsLabel->show();
    switch (model->cellType()) {
    case LogListCellTypeMultiRunDay:
        m_totalRunsLabel->setText(QStringLiteral("%1 runs").arg(model->count()));
        showOnlyTopRoundCorner(true);
        break;
    case LogListCellTypeSingleRunDay:
        m_totalRunsLabel->setText(QStringLiteral("1 run"));
        showOnlyTopRoundCorner(true);
        break;
    case LogListCellTypeNoRunDay:
        palette.setColor(QPalette::WindowText, dimmedDayColor());
        m_totalRunsLabel->hide();
        showOnlyTopRoundCorner(false);
        break;
    // Other types keep the count text and corners from before, but still get a name.
    default:
        break;
    }
    // Applied after the switch, so the one call covers both the black and the dimmed name.
    m_dayOfWeekLabel->setPalette(palette);
    // Plan days have the indexes 0 to 26, so 27 is the first one free for the free runs. Index 4
    // is the second day of its week: 4 % 3 + 1 gives "DAY 2".
    m_dayOfWeekLabel->setText(model->index() == 27 ? QStringLiteral("FREE RUN")
                                                   : QStringLiteral("DAY %1").arg(model->index() % 3 + 1));
}
