/*
 * Fills and lays out the row of a single run. Each new model sets the texts, the medals, the tint
 * and the bottom corners again, so nothing depends on what a reused row showed before. The static
 * text functions turn raw log values into the row's strings without touching the row. Positions
 * are computed in layoutSubviews() alone, from the right edge inwards, and do not depend on which
 * images are visible.
 */
#include "app/features/history/logtab/LogListDayInstanceTableViewCell.h"

#include "app/services/history/WorkoutLogUndated.h"
#include "app/base/foundation/DateHelper.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/features/history/logtab/KovaLogListModel.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/views/CornerMask.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QDateTime>
#include <QLabel>

#include <algorithm>

using platform::ui::BundledFont;
using platform::ui::Image;
using platform::ui::ImageView;

namespace {

constexpr int kSideMargin = 9;  // the chevron to the card's right edge
constexpr int kChevronGap = 10; // the trophy to the chevron
constexpr int kMedalGap = 5;    // the medal to the trophy
constexpr int kTextGap = 8;     // the time to the medal

} // namespace

LogListDayInstanceTableViewCell::LogListDayInstanceTableViewCell(Style style, const QString &reuseIdentifier,
                                                                 QWidget *parent)
    : LogListBaseTableViewCell(style, reuseIdentifier, parent)
{
    // Replaces the transparent background that the base constructor has just set.
    setBackgroundColor(Qt::white);
    // The content view is the parent and owns the labels; the QPointer members only watch them.
    const auto label = [this](double size) {
        auto *l = new QLabel(contentView());
        l->setFont(BundledFont::systemFont(size));
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, QColor(60, 60, 60));
        l->setPalette(palette);
        return l;
    };
    m_logDateLabel = label(13);
    m_distanceLabel = label(13);
    m_timeLabel = label(13);
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The medal's picture is fixed, while the trophy and the arrow get theirs with the model
    // because they are tinted.
    m_bestTopImgView = new ImageView(Image::named(QStringLiteral("log_best_medal")), contentView());
    m_bestBottomImgView = new ImageView(contentView());
    m_discoverImgView = new ImageView(contentView());
}

void LogListDayInstanceTableViewCell::layoutSubviews()
{
    LogListBaseTableViewCell::layoutSubviews();
    // From the right: the chevron, then the two medals, each with room to
    // the next; the time ends short of the medals, right-aligned so every
    // row's time ends at the same place.
    const int h = height();
    // At a width of 320 the chevron starts at 302, the trophy at 274, the medal at 255 and the
    // time at 195, ending at 247. The distance gets what is left from 106 to 195, and never a
    // negative width on a narrow row.
    const int chevronLeft = width() - kSideMargin - 9;
    m_discoverImgView->setGeometry(chevronLeft, (h - 14) / 2, 9, 14);
    const int trophyLeft = chevronLeft - kChevronGap - 18;
    m_bestBottomImgView->setGeometry(trophyLeft, (h - 18) / 2, 18, 18);
    const int medalLeft = trophyLeft - kMedalGap - 14;
    m_bestTopImgView->setGeometry(medalLeft, (h - 20) / 2, 14, 20);
    const int timeRight = medalLeft - kTextGap;
    m_timeLabel->setGeometry(timeRight - 52, 0, 52, h);
    m_logDateLabel->setGeometry(12, 0, 92, h);
    m_distanceLabel->setGeometry(106, 0, std::max(0, m_timeLabel->x() - 106), h);
}

void LogListDayInstanceTableViewCell::showBottomRoundCorners(bool show)
{
    using namespace platform::ui;
    if (show)
        updateCellRoundingCorners(RoundedCornerBottomLeft | RoundedCornerBottomRight);
    else
        CornerMask::remove(this); // also on old devices: a reused row drops its mask
}

QString LogListDayInstanceTableViewCell::dateText(double endTime)
{
    // The end time is in seconds. Multiplying before the cast keeps the fraction: 1.5 becomes 1500
    // ms, not 1000.
    const QString formatted =
        DateHelper::dateStringWithFormat(QDateTime::fromMSecsSinceEpoch(qint64(endTime * 1000.0)), 9);
    // Three parts such as "05 Mar 2024" become "05/MAR/2024". Text that splits differently is
    // shown as it was formatted, so no part is dropped.
    const QStringList parts = formatted.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return formatted;
    return parts[0] + QLatin1Char('/') + parts[1].toUpper() + QLatin1Char('/') + parts[2];
}

QString LogListDayInstanceTableViewCell::distanceText(float miles, bool metric)
{
    // A run without a measured distance (no GPS) reads "--", not "0.00".
    if (!(miles > 0))
        return QStringLiteral("-- %1").arg(metric ? QStringLiteral("km") : QStringLiteral("mi"));
    // Distances are stored in miles: 3.1 reads "4.99 km" or "3.10 mi". asprintf() writes a decimal
    // point whatever the user's locale.
    if (metric)
        return QString::asprintf("%.2f %s", double(miles * 1.609344f), "km");
    return QString::asprintf("%.2f %s", double(miles), "mi");
}

QString LogListDayInstanceTableViewCell::timeText(qint32 seconds)
{
    // Minutes are not carried into hours: 3725 seconds are 62 minutes and 5 seconds, shown as
    // 62'05". Both parts have at least two digits.
    const long minutes = seconds / 60;
    const long rest = seconds - 60 * minutes;
    return QString::asprintf("%02ld'%02ld\"", minutes, rest);
}

void LogListDayInstanceTableViewCell::didSetLogListModel()
{
    const auto &model = logListModel();
    // Guards the dereference below. A model of another type, or one without a log, leaves the row
    // as it is.
    if (!model || model->cellType() != LogListCellTypeRun || !model->log())
        return;
    // The reference stays valid during the update because the row itself holds the model, which
    // holds the log.
    const WorkoutLogRecord &log = *model->log();
    // A run without a date of its own (imported undated) shows none.
    m_logDateLabel->setText(WorkoutLogUndated::isUndated(log) ? QString() : dateText(log.workoutEndTime()));
    // Called for both answers, since a row reused from the end of a card must lose its rounding in
    // the middle of one.
    showBottomRoundCorners(model->isLastInnerCell());
    m_distanceLabel->setText(distanceText(log.distance(), UserDefaultsExtension::isUseMeters()));
    m_timeLabel->setText(timeText(log.workoutTime()));
    // Medal and trophy appear together. When hidden they keep their space, so the times stay
    // aligned from row to row.
    m_bestTopImgView->setVisible(model->showMedal());
    m_bestBottomImgView->setVisible(model->showMedal());
    // Read with each model, so a reused row takes on the present colour.
    const QColor tint = trainerBarColor();
    m_bestBottomImgView->setImage(ImageGlobal::imageWithImageName(QStringLiteral("log_best_trophy"), tint));
    m_discoverImgView->setImage(ImageGlobal::imageWithImageName(QStringLiteral("cell_discover"), tint));
}
