/*
 * Builds and runs the music bar: cover, scrolling title line, transport buttons and the button
 * that opens the music selector. The factory creates the child widgets, hands them to setOutlets
 * for wiring and layout, and then calls awakeFromNib, which gives the audio controller the stored
 * collection. Button presses only send commands to the controller. Its events come back through
 * the delegate proxy, and for state and route changes the icon and the line are worked out afresh
 * from what the controller reports.
 */
#include "app/features/workout/music/MusicControlView.h"

#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/music/MusicSelectorViewController.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using platform::ui::BundledFont;

namespace {

constexpr int kTextTop = 2;
constexpr int kTextHeight = 16;
constexpr int kControlsTop = 20;
constexpr int kControlSize = 40;
constexpr int kSideMargin = 8;
constexpr int kMarqueeMargin = 5;

// Width of the fade at either edge of the bar, not of the label.
constexpr int kEdgeFade = 16;

// The now-playing line: plain text that fades out over the last points
// before either edge of the bar, so the scrolling line enters and leaves
// softly instead of being cut through a letter at the window's edge.
class NowPlayingLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void moveEvent(QMoveEvent *event) override
    {
        // Moving a widget may reuse the pixels already painted, but here the right pixels depend
        // on the position, so each move asks for a repaint.
        QLabel::moveEvent(event);
        update(); // the fade follows the place in the bar
    }
    void paintEvent(QPaintEvent *) override
    {
        const qreal scale = devicePixelRatioF();
        // The text is drawn into its own transparent layer, because the fade below multiplies
        // whatever is already there. Done directly on the widget it would also fade the bar behind
        // the text. The size is in device pixels to stay sharp on scaled displays.
        QImage layer((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), int(alignment()) | Qt::TextSingleLine, text());
        if (const QWidget *bar = parentWidget()) {
            // At least 1, because the width is a divisor below.
            const double barWidth = std::max(1, bar->width());
            // The painter works in label coordinates, where the bar's left edge lies at -x(). With
            // the label at x = 100 in a bar 320 wide, the gradient runs from -100 to 220, so it
            // stays fixed to the bar while the text moves through it.
            QLinearGradient fade(-x(), 0, barWidth - x(), 0);
            // The fade as a fraction of the bar: 16 / 320 = 0.05. Below a width of 32 the fraction
            // would pass 0.5 and the two inner stops would change places, hence the limit.
            const double edge = std::min(0.5, kEdgeFade / barWidth);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(edge, Qt::black);
            fade.setColorAt(1 - edge, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            // Keeps the text but multiplies its opacity by that of the gradient: black leaves it
            // whole, transparent removes it. The gradient's colour itself does not show.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(rect(), fade);
        }
        painter.end();
        QPainter(this).drawImage(QPoint(0, 0), layer);
    }
};

platform::ui::Button *makeButton(QWidget *parent, const QString &image, const QString &name)
{
    auto *button = new platform::ui::Button(parent);
    button->setImage(platform::ui::Image::named(image));
    button->setAccessibleName(name);
    // A starting size only; layoutSubviews sets the final geometry.
    button->resize(kControlSize, kControlSize);
    return button;
}

QList<QObject *> makeMusicControlView(QObject *)
{
    auto *bar = new MusicControlView;
    bar->resize(MusicControlView::kDesignWidth, MusicControlView::kDesignHeight);

    auto *image = new platform::ui::ImageView(bar);
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setImage(platform::ui::Image::named(QStringLiteral("music_artwork")));

    auto *text = new NowPlayingLabel(bar);
    text->setTextFormat(Qt::PlainText);
    text->setFont(BundledFont::systemFont(12));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(palette);

    // Made one after another, left to right: Tab follows the order the
    // buttons were made in (arguments of one call may be made in any order).
    auto *previous = makeButton(bar, QStringLiteral("music_control_prev"), QStringLiteral("Previous Track"));
    auto *play = makeButton(bar, QStringLiteral("music_control_play"), QStringLiteral("Play"));
    auto *next = makeButton(bar, QStringLiteral("music_control_next"), QStringLiteral("Next Track"));
    auto *playlist = makeButton(bar, QStringLiteral("music_control_playlist"), QStringLiteral("Choose Music"));
    // The outlets come before awakeFromNib, so the bar is wired and laid out by the time the
    // stored music is loaded.
    bar->setOutlets(image, text, previous, play, next, playlist);
    bar->awakeFromNib();
    return {bar};
}

} // namespace

// Hands the audio controller's events to the bar while the bar exists.
class MusicControlView::DelegateProxy final : public AudioControllerDelegate
{
public:
    explicit DelegateProxy(MusicControlView *bar) : m_bar(bar) {}
    void nowPlayingItemChanged(const std::optional<MPMediaItem> &item) override
    {
        if (m_bar)
            m_bar->nowPlayingItemChanged(item);
    }
    void playbackStateChanged(qint64 state) override
    {
        if (m_bar)
            m_bar->playbackStateChanged(state);
    }
    void audioRouteChanged() override
    {
        if (m_bar)
            m_bar->audioRouteChanged();
    }

private:
    // Turns null when the bar is destroyed, so a proxy that is still held elsewhere drops its
    // events instead of calling into a dead object.
    QPointer<MusicControlView> m_bar;
};

MusicControlView::MusicControlView(QWidget *parent)
    : View(parent)
    , m_delegateProxy(std::make_shared<DelegateProxy>(this))
{
}

MusicControlView::~MusicControlView() = default;

void MusicControlView::registerNib()
{
    // A nib registered earlier under this name is kept, so calling this again changes nothing.
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeMusicControlView);
}

void MusicControlView::setOutlets(platform::ui::ImageView *nowPlayingImage, QLabel *nowPlayingText,
                                  platform::ui::Button *prevTrackButton, platform::ui::Button *playTrackButton,
                                  platform::ui::Button *nextTrackButton, platform::ui::Button *playlistSelectButton)
{
    m_nowPlayingImage = nowPlayingImage;
    m_nowPlayingText = nowPlayingText;
    m_prevTrackButton = prevTrackButton;
    m_playTrackButton = playTrackButton;
    m_nextTrackButton = nextTrackButton;
    m_playlistSelectButton = playlistSelectButton;
    // Buttons may be null and are then skipped. The bar is the context object of each connection,
    // so the connections end with it.
    const auto wire = [this](platform::ui::Button *button, void (MusicControlView::*action)()) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
    };
    wire(prevTrackButton, &MusicControlView::prevTrackButtonPressed);
    wire(playTrackButton, &MusicControlView::playTrackButtonPressed);
    wire(nextTrackButton, &MusicControlView::nextTrackButtonPressed);
    wire(playlistSelectButton, &MusicControlView::playlistSelectButtonPressed);
    // The layout needs the image and the playlist button, which are known only from here on.
    layoutSubviews();
}

void MusicControlView::awakeFromNib()
{
    m_enabled = true;
    // Uses the shared controller, since the factory calls this before anyone can have given the
    // bar one through setAudioController.
    if (const auto controller = AppContext::shared().audCtrl())
        controller->setMusicCollection(Global::mediaItemCollectionFromUserDefaults());
}

void MusicControlView::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void MusicControlView::setAudioController(const std::shared_ptr<AudioController> &controller)
{
    m_audioController = controller;
}

void MusicControlView::setNavController(platform::ui::NavigationController *navController)
{
    m_navController = navController;
}

void MusicControlView::updatePlayPauseButtonState()
{
    const auto controller = audioController();
    // Every state other than playing, a missing controller included, shows the play icon.
    const bool playing = controller && controller->getMusicPlaybackState() == MPMusicPlaybackStatePlaying;
    if (m_playTrackButton) {
        m_playTrackButton->setImage(platform::ui::Image::named(playing ? QStringLiteral("music_control_pause")
                                                                       : QStringLiteral("music_control_play")));
        m_playTrackButton->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    }
    // Refreshes the line too, because its text depends on the playback state as well as on the
    // song. This also starts the scrolling over.
    nowPlayingItemChanged(controller ? controller->getNowPlaying() : std::nullopt);
}

void MusicControlView::stopMusic()
{
    if (const auto controller = audioController())
        controller->stopMusic();
}

void MusicControlView::nowPlayingItemChanged(const std::optional<MPMediaItem> &item)
{
    // The cover is looked for and decoded off the main thread; it is shown
    // if the song is still the one playing when it comes.
    m_artworkFor = item ? item->persistentID : 0;
    if (item && m_nowPlayingImage) {
        const QPointer<MusicControlView> self(this);
        const auto persistentID = item->persistentID;
        MusicLibrary::loadArtworkForItem(*item, [self, persistentID](const platform::ui::Image &artwork) {
            // A null image is ignored, so a song without a cover leaves the previous picture in
            // place.
            if (self && self->m_artworkFor == persistentID && self->m_nowPlayingImage && !artwork.isNull())
                self->m_nowPlayingImage->setImage(artwork);
        });
    }

    const QString title = item ? item->title : QString();
    const QString artist = item ? item->artist : QString();
    // The texts go into one arg call, which fills all places in a single pass. A title that itself
    // contains "%1" is therefore shown as it is.
    QString text = artist.isEmpty()
        ? QStringLiteral("%1 %2").arg(QStringLiteral("Now Playing:"), title)
        : QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("Now Playing:"), title, QStringLiteral("by"), artist);
    const auto controller = audioController();
    // Replaces the song text even when an item was passed in, so a stopped player never reads as
    // playing.
    if (!controller || controller->getMusicPlaybackState() == MPMusicPlaybackStateStopped)
        text = QStringLiteral("Music playback stopped.");
    if (m_nowPlayingText)
        m_nowPlayingText->setText(text);
    startMarquee();
}

void MusicControlView::startMarquee()
{
    QLabel *label = m_nowPlayingText;
    if (!label)
        return;
    // Rounded up, so that the last letter is not cut by a fraction of a point.
    const int textWidth = int(std::ceil(platform::ui::FontMetrics::widthOfText(label->text(), label->font())));
    // A scroll still running would keep moving the label away from the start position set next.
    platform::ui::ViewAnimation::stopAll(label);
    label->setGeometry(width() - kMarqueeMargin, kTextTop, textWidth, kTextHeight);
    platform::ui::AnimationOptions options;
    options.curve = platform::ui::AnimationCurve::Linear;
    options.repeats = true;
    platform::ui::AnimationTargets targets;
    // The line travels from just inside the right edge to just inside the left. In a bar 320 wide
    // a text of 200 goes from x = 315 to x = -195, where 5 points of it remain, deep in the fade,
    // before it starts again. The duration is fixed, so a longer text moves faster.
    targets.frame = QRect(kMarqueeMargin - textWidth, kTextTop, textWidth, kTextHeight);
    platform::ui::ViewAnimation::animate(label, kMarqueeDuration, targets, options);
}

void MusicControlView::playbackStateChanged(qint64 state)
{
    if (state == MPMusicPlaybackStateStopped)
        stopMusic();
    updatePlayPauseButtonState();
}

void MusicControlView::audioRouteChanged()
{
    updatePlayPauseButtonState();
}

void MusicControlView::prevTrackButtonPressed()
{
    if (!m_enabled)
        return;
    if (const auto controller = audioController())
        controller->skipToPreviousMusic();
}

void MusicControlView::nextTrackButtonPressed()
{
    if (!m_enabled)
        return;
    if (const auto controller = audioController())
        controller->skipToNextMusic();
}

void MusicControlView::playTrackButtonPressed()
{
    if (!m_enabled)
        return;
    // The icon is left alone here; it changes when updatePlayPauseButtonState next reads the
    // controller's state.
    if (const auto controller = audioController())
        controller->toggleMusic();
}

void MusicControlView::playlistSelectButtonPressed()
{
    if (!m_enabled)
        return;
    EventLogger::logEvent(QStringLiteral("MUSIC_CONTROL_PLAYLIST_SELECT"));
    // The music stops before the selector opens, and also when there is no navigation controller
    // to present it.
    stopMusic();
    if (!m_navController)
        return;
    auto navigation = std::make_shared<platform::ui::NavigationController>(MusicSelectorViewController::create());
    m_navController->presentViewController(navigation, true);
}

void MusicControlView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // Buttons are placed on every resize, while the scroll restarts only for a new width, as its
    // path does not depend on the height.
    layoutSubviews();
    // The line enters at the right edge: a new width starts it over there.
    if (event->oldSize().width() != width() && m_nowPlayingText && !m_nowPlayingText->text().isEmpty())
        startMarquee();
}

void MusicControlView::layoutSubviews()
{
    // Both outer controls are needed as anchors; before setOutlets there is nothing to place.
    if (!m_nowPlayingImage || !m_playlistSelectButton)
        return;
    m_nowPlayingImage->setGeometry(kSideMargin, kControlsTop, kControlSize, kControlSize);
    m_playlistSelectButton->setGeometry(width() - kSideMargin - kControlSize, kControlsTop, kControlSize,
                                        kControlSize);
    const int imageRight = m_nowPlayingImage->geometry().x() + m_nowPlayingImage->width();
    const int playlistLeft = m_playlistSelectButton->geometry().x();
    // The space between cover and playlist button, less three transport buttons, is split into
    // four equal gaps. In a bar 320 wide the cover ends at 48 and the playlist button starts at
    // 272; if the buttons were 40 wide, each gap would be (272 - 48 - 120) / 4 = 26.
    m_preLeftConstraint = (playlistLeft - imageRight - 3 * kTransportButtonWidth) * 0.25;
    // Negative because it is added to the playlist button's left edge to reach the right edge of
    // the next button.
    m_nextRightConstraint = -m_preLeftConstraint;
    const int prevLeft = int(std::lround(imageRight + m_preLeftConstraint));
    const int nextLeft = int(std::lround(playlistLeft + m_nextRightConstraint)) - kTransportButtonWidth;
    if (m_prevTrackButton)
        m_prevTrackButton->setGeometry(prevLeft, kControlsTop, kTransportButtonWidth, kControlSize);
    if (m_nextTrackButton)
        m_nextTrackButton->setGeometry(nextLeft, kControlsTop, kTransportButtonWidth, kControlSize);
    if (m_playTrackButton)
        m_playTrackButton->setGeometry((prevLeft + kTransportButtonWidth + nextLeft - kTransportButtonWidth) / 2,
                                       kControlsTop, kTransportButtonWidth, kControlSize);
}
