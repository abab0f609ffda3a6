/*
 * Each layout pass computes the positions afresh from the view's size, with horizontal distances
 * scaled by rateWidth() and most vertical ones by rateHeight(). The order matters: the ring is
 * placed first because the name's width comes from it, the buttons before the tiles because
 * layoutTiles reads their geometry, and the lock cover is raised after the controls are placed.
 * fitNameToWidth also runs when the step name changes, using the width set here.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// Where the workout screen's elements go: laid out on the interface's
// design points (320 x 568), scaled to the view, and the step name shrunk to
// fit inside the ring.

#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/features/workout/workout/WorkoutScreenFormat.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// Design points of the interface (320 x 568), scaled at layout.
constexpr int kTopButtonSide = 30;
// The one constant of this group that is multiplied by the scale. The sides, widths and heights
// are used as they stand, so controls keep their size while the gaps between them grow.
constexpr int kTopButtonY = 22;
constexpr int kPauseSide = 64;
constexpr int kStepButtonSide = 44;
constexpr int kTileWidth = 84;
constexpr int kTileHeight = 70;
constexpr int kNameHeight = 26;
constexpr int kClockHeight = 52;
constexpr int kLeftTimeHeight = 18;
constexpr int kMusicBarHeight = 64;
constexpr int kUnlockHintHeight = 20;
constexpr int kGpsStatusWidth = 160;
constexpr int kGpsStatusHeight = 30;

} // namespace

void KovaWorkoutProgressViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    // A layout pass may come before the elements exist; the ring stands for all of them.
    if (!m_progressView)
        return;
    const double rw = rateWidth();
    const double rh = rateHeight();
    const int w = view()->width();
    const int h = view()->height();

    if (QWidget *bar = m_musicControlView.view)
        bar->setGeometry(0, h - kMusicBarHeight, w, kMusicBarHeight);

    // Width and height both use the horizontal scale, so the ring stays round. At a scale of 1.5
    // it is 300 wide, and in a view 480 wide it starts at 90.
    const int circleWidth = int(std::lround(200 * rw));
    const int circleTop = int(std::lround(59 * rh));
    m_progressView->setGeometry((w - circleWidth) / 2, circleTop, circleWidth, circleWidth);

    const int top = int(std::lround(kTopButtonY * rh));
    m_quitButton->setGeometry(int(12 * rw), top, kTopButtonSide, kTopButtonSide);
    m_settingButton->setGeometry(w - int(12 * rw) - kTopButtonSide, top, kTopButtonSide, kTopButtonSide);
    m_lockButton->setGeometry(m_settingButton->x() - int(10 * rw) - kTopButtonSide, top, kTopButtonSide,
                              kTopButtonSide);
    // At scale 1 this is 14 + 22 - 14 = 22, and the placeholder lands at 24. The lower bound of 4
    // keeps it from sliding off the top.
    const int gpsTop = int(std::lround(14 * rw)) + top - 14;
    m_gpsStatusPlaceholderView->setGeometry((w - kGpsStatusWidth) / 2, std::max(gpsTop, 4) + 2, kGpsStatusWidth,
                                            kGpsStatusHeight);
    if (QWidget *badge = m_gpsStatusView.view)
        badge->move((kGpsStatusWidth - badge->width()) / 2, (kGpsStatusHeight - badge->height()) / 2);

    // Needs the ring's new width, set above. Rounding down keeps the label from being wider than
    // the space computed for it.
    const int nameWidth = int(std::floor(widthOfNameLabel()));
    const int nameTop = circleTop + int(std::lround(32 * rw));
    m_nameLabel->setGeometry((w - nameWidth) / 2, nameTop, nameWidth, kNameHeight);
    fitNameToWidth();
    // Name, clock and time left are stacked from the ring's top. At scale 1 the ring starts at 59,
    // the name at 91, the clock at 127 and the time left at 181.
    const int clockTop = nameTop + kNameHeight + int(std::lround(10 * rw));
    m_exerciseTimeLabel->setGeometry((w - circleWidth) / 2 + 12, clockTop, circleWidth - 24, kClockHeight);
    m_leftTimeLabel->setGeometry((w - circleWidth) / 2 + 12, clockTop + kClockHeight + 2, circleWidth - 24,
                                 kLeftTimeHeight);

    const int pauseTop = int(std::lround(286 * rh));
    const int pauseGap = int(std::lround(30 * rw));
    m_pauseButton->setGeometry((w - kPauseSide) / 2, pauseTop, kPauseSide, kPauseSide);
    // Centres the smaller step buttons on the pause button's height: at scale 1, 286 + (64 - 44) /
    // 2 = 296.
    const int stepTop = pauseTop + (kPauseSide - kStepButtonSide) / 2;
    m_preButton->setGeometry(m_pauseButton->x() - pauseGap - kStepButtonSide, stepTop, kStepButtonSide,
                             kStepButtonSide);
    // The free run's end button takes the place of next, at the pause
    // button's size.
    if (m_isFreeWorkout)
        m_nextButton->setGeometry(m_pauseButton->x() + kPauseSide + pauseGap, pauseTop, kPauseSide, kPauseSide);
    else
        m_nextButton->setGeometry(m_pauseButton->x() + kPauseSide + pauseGap, stepTop, kStepButtonSide,
                                  kStepButtonSide);
    // Must follow the step buttons, whose new centres it uses for the tiles.
    layoutTiles();

    m_lockBgView->setGeometry(0, 0, w, h);
    // Below the tiles, where the music bar was: it is hidden while locked.
    m_unlockView->move((w - m_unlockView->width()) / 2, h - kUnlockHeight - int(std::lround(40 * rh)));
    // The keys' way, just under the slide, clear of the tiles above it.
    m_unlockHintLabel->setGeometry(12, m_unlockView->geometry().bottom() + 7, w - 24, kUnlockHintHeight);
    // The order of raising sets the stacking: the cover goes over the controls, then the slide and
    // its hint over the cover. Raised last, the cover would take the slide's touches and there
    // would be no way to unlock with it.
    m_lockBgView->raise();
    m_unlockView->raise();
    m_unlockHintLabel->raise();

    if (!m_trainerBottomBgView) {
        m_trainerBottomBgView = bgImageView();
        m_trainerTopBgView = topBgImageView();
    }
    // The selector fills the screen only while it is this screen's child.
    if (m_trainerSelector.screen && m_trainerSelector.screen->isViewLoaded()
        && m_trainerSelector.screen->parentViewController() == this)
        m_trainerSelector.screen->view()->setGeometry(0, 0, w, h);
}

void KovaWorkoutProgressViewController::layoutTiles()
{
    const double rw = rateWidth();
    const double rh = rateHeight();
    const int w = view()->width();
    const int tileTop = int(std::lround(388 * rh));
    // On a plan workout the outer tiles sit under their buttons. At scale 1 in a view 320 wide,
    // previous is centred at 76 and next at 244, so their tiles start at 34 and 202, with the pace
    // tile between them at 118.
    const double preCentre = m_preButton->geometry().x() + m_preButton->width() / 2.0;
    const double nextCentre = m_nextButton->geometry().x() + m_nextButton->width() / 2.0;
    double distanceCentre = preCentre;
    double paceCentre = w / 2.0;
    if (m_isFreeWorkout) {
        // Two tiles, spread evenly: the distance tile's centre L from the
        // left, the pace tile's L from the right.
        const double l = rw * 60 + kTileWidth / 2.0;
        // The previous button's centre cancels out, leaving l. At scale 1 in a view 320 wide l is
        // 102, so the distance tile starts at 60 and the pace tile, centred at 218, ends at 260:
        // equal margins of 60.
        distanceCentre = preCentre + (l - preCentre);
        paceCentre = w / 2.0 + (w / 2.0 - l);
    }
    auto place = [&](QWidget *tile, double centre) {
        tile->setGeometry(int(std::lround(centre - kTileWidth / 2.0)), tileTop, kTileWidth, kTileHeight);
    };
    place(m_distanceView, distanceCentre);
    place(m_paceView, paceCentre);
    // Placed on the free run too, where setIsFreeWorkout keeps it hidden.
    place(m_nextView, nextCentre);
}

double KovaWorkoutProgressViewController::widthOfNameLabel() const
{
    const double ringWidth = m_progressView ? m_progressView->width() : 0;
    // The 32 is the same drop from the ring's top that viewDidLayoutSubviews gives the name;
    // change both together, or the width will be worked out for the wrong height in the ring.
    return WorkoutScreenFormat::nameLabelWidth(ringWidth, 32 * rateWidth());
}

void KovaWorkoutProgressViewController::fitNameToWidth()
{
    // The name shrinks its font until it fits the chord (down to half size).
    QFont font = platform::ui::BundledFont::systemFont(20, QFont::DemiBold);
    // Uses the label's current width, so the geometry has to be set before this is called.
    const int available = m_nameLabel->width();
    // Tries 20, 19.5 and so on down to 10. If even 10 is too wide, the loop ends with that size
    // and the name stays wider than its label.
    for (double size = 20; size >= 10; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(m_nameLabel->text()) <= available)
            break;
    }
    m_nameLabel->setFont(font);
}
