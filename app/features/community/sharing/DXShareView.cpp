/*
 * Turns a list of platform numbers into a sheet of buttons, animates it onto the key window and
 * passes the chosen number back. Showing runs in a fixed order: setUpPlatformsItems fills
 * m_platformArray, setupUI makes a button from each entry, then the sheet joins the window and its
 * two animations start. The backdrop, Cancel, Escape and the platform buttons all close through
 * closeThen, where m_closing lets just the first one through. A platform's number travels as its
 * button's view tag, which clickShare reads back before the sheet goes.
 */
#include "app/features/community/sharing/DXShareView.h"

#include "app/features/community/sharing/DXShareButton.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"
#include "platform/ui/SocialSession.h"
#include "platform/ui/Window.h"
#include "platform/views/CoveredFocus.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/ViewTag.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace {
const QString kCommunity = QStringLiteral("Community");
const QString kFacebook = QStringLiteral("Facebook");
const QString kMail = QStringLiteral("Mail");
const QColor kCancelBlue(0, 98, 204); // deeper than the phone's blue, so that it reads on white
const QColor kSeparatorGrey(220, 220, 220);
} // namespace

DXShareView::DXShareView(QWidget *parent) : View(parent)
{
    // Keyed by the same constants that setUpPlatformsItems passes to platformForName; a name
    // missing here would give a button with an empty image name.
    m_shareImageNames = {{kCommunity, QStringLiteral("imgShareCommunity")},
                         {kMail, QStringLiteral("imgShareEmail")},
                         {kFacebook, QStringLiteral("imgShareFb")}};
    setBackgroundColor(Qt::transparent);
    // Made before the panel, so that the panel, a later sibling, is stacked above the dimming.
    m_dimView = new platform::ui::View(this);
    static_cast<platform::ui::View *>(m_dimView.data())->setBackgroundColor(Qt::black);
    // Clicks on the dimming fall through to the sheet itself, whose tap recognizer decides whether
    // to close.
    m_dimView->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::ui::ViewLayer::setAlpha(m_dimView, 0.0);
    // Takes the keyboard while shown, for Escape; Tab goes on to its buttons.
    setFocusPolicy(Qt::ClickFocus);
}

DXShareView::DXShareView(const QList<unsigned> &shareTypes) : DXShareView(static_cast<QWidget *>(nullptr))
{
    // An empty list still counts as set, so it gives a sheet without platform buttons rather than
    // the default ones.
    setShareTypes(shareTypes);
}

DXShareView::~DXShareView() = default;

QList<unsigned> DXShareView::defaultShareTypes()
{
    if (platform::ui::SocialSession::installed())
        return {DXSharePlatformCommunity, DXSharePlatformFacebook};
    return {DXSharePlatformCommunity};
}

QSize DXShareView::screenSize() const
{
    // The design size stands in when there is no key window, so the panel can be measured and
    // built before the sheet is known to have a window to go on.
    if (const QWidget *window = platform::ui::Window::keyWindow())
        return window->size();
    return platform::ui::Window::designSize();
}

QWidget *DXShareView::bottomPopView()
{
    if (!m_bottomPopView) {
        auto *panel = new platform::ui::View(this);
        panel->setBackgroundColor(Qt::white);
        const QSize screen = screenSize();
        // Starts with its top edge on the screen's bottom edge, which is where the opening slide
        // begins and the closing slide ends.
        panel->setGeometry(0, screen.height(), screen.width(), kPanelHeight);
        m_bottomPopView = panel;
    }
    return m_bottomPopView;
}

DXSharePlatform DXShareView::platformForName(const QString &name) const
{
    DXSharePlatform platform;
    // Both states share one image. The number is left at 0 here; setUpPlatformsItems fills it in.
    platform.iconStateNormal = m_shareImageNames.value(name);
    platform.iconStateHighlighted = m_shareImageNames.value(name);
    platform.name = name;
    return platform;
}

void DXShareView::addNewPlatform(const std::optional<DXSharePlatform> &platform)
{
    if (platform)
        m_platformArray.append(*platform);
}

void DXShareView::setUpPlatformsItems()
{
    // Without a social session the social network is left out rather than
    // offered to fail.
    const bool social = platform::ui::SocialSession::installed() != nullptr;
    for (unsigned number : m_shareTypes.value_or(defaultShareTypes())) {
        // Stays empty for an unknown number, or for Facebook without a session; addNewPlatform
        // then drops it, so the buttons after it move up a place.
        std::optional<DXSharePlatform> platform;
        if (number == DXSharePlatformCommunity)
            platform = platformForName(kCommunity);
        else if (number == DXSharePlatformMail)
            platform = platformForName(kMail);
        else if (number == DXSharePlatformFacebook && social)
            platform = platformForName(kFacebook);
        if (platform)
            platform->sharePlatform = number;
        addNewPlatform(platform);
    }
}

void DXShareView::setupUI()
{
    auto *tap = new platform::ui::TapGestureRecognizer([this](platform::ui::GestureRecognizer &recognizer) {
        // The recognizer covers the whole sheet, so taps on the panel arrive here too and have to
        // be filtered out by the widget under the finger.
        if (gestureRecognizerShouldReceiveTouch(childAt(recognizer.locationInView().toPoint())))
            closeShareView();
    });
    platform::ui::addGestureRecognizer(this, tap);
    // The dimmed backdrop closes the sheet as a tap on it does: a screen
    // reader reads it as a Close button it can press.
    TapTargetAccessible::readAs(this, QAccessible::Button, [this] { closeShareView(); });
    setAccessibleName(QStringLiteral("Close"));

    const int width = screenSize().width();
    // Two buttons and three equal gaps fill the width: at 375 the gap is (375 - 300) / 3 = 25, so
    // the slots start at 25 and 200.
    const double gap = (width - 2.0 * kButtonWidth) / 3.0;
    QWidget *panel = bottomPopView();
    const qsizetype count = m_platformArray.size();
    for (int i = 0; i < count; ++i) {
        const DXSharePlatform &platform = m_platformArray.at(i);
        // A button alone on its row (one platform, or the last of an odd
        // number) sits in the middle rather than in the left-hand slot.
        const bool alone = i % 2 == 0 && i == count - 1;
        // At a width of 375 a lone button starts at 112.5, which lround takes to 113. Otherwise i
        // % 2 picks the column and i / 2 the row.
        const double left = alone ? (width - kButtonWidth) / 2.0 : (i % 2) * (gap + kButtonWidth) + gap;
        const int x = int(std::lround(left));
        auto *button = new DXShareButton(QRect(x, (i / 2) * kButtonHeight, kButtonWidth, kButtonHeight), panel);
        button->setTitle(platform.name);
        button->setImage(platform::ui::Image::named(platform.iconStateNormal));
        button->setImage(platform::ui::Image::named(platform.iconStateHighlighted),
                         platform::ui::ControlStateHighlighted);
        // clickShare knows the platform by this tag alone, not by the button's title or position.
        platform::ui::ViewTag::setTag(button, int(platform.sharePlatform));
        connect(button, &QAbstractButton::clicked, this, [this, button] { clickShare(button); });
        m_buttonArray.append(button);
    }

    // Cancel spans the panel under the buttons, below a hairline.
    auto *separator = new platform::ui::View(panel);
    separator->setBackgroundColor(kSeparatorGrey);
    separator->setGeometry(0, kButtonHeight, width, 1);
    m_cancelButton = new platform::ui::Button(panel);
    m_cancelButton->setTitle(QStringLiteral("Cancel"));
    m_cancelButton->setTitleColor(kCancelBlue);
    m_cancelButton->setTitleFont(platform::ui::BundledFont::systemFont(17));
    m_cancelButton->setGeometry(0, kButtonHeight + 1, width, kCancelHeight - 1);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { closeShareView(); });
    panel->raise();
}

void DXShareView::showShareViewWithDXShareModel(const DXShareModel &model, unsigned contentType)
{
    // Fixes the default on the sheet itself, so that shareTypes() afterwards gives the list that
    // was used.
    if (!m_shareTypes)
        m_shareTypes = defaultShareTypes();
    // Must come before setupUI, which makes its buttons from m_platformArray.
    setUpPlatformsItems();
    setupUI();
    m_shareModel = model;
    m_shareConentType = contentType;

    platform::ui::Window *window = platform::ui::Window::keyWindow();
    if (!window) {
        // The share block is not called in this case. Deletion waits for the event loop, so the
        // caller's pointer holds until it returns there.
        deleteLater();
        return;
    }
    const QSize screen = screenSize();
    // Qt hides a widget when its parent changes, hence the show() below. The geometry is set first
    // because the dimming takes its size from rect().
    setParent(window);
    setGeometry(QRect(QPoint(), screen));
    m_dimView->setGeometry(rect());
    show();
    raise();
    // The first button takes the focus (Escape reaches the sheet from it).
    platform::ui::CoveredFocus::takeInto(this);
    // Falls back to the sheet itself when no widget inside it has the focus, since Escape is
    // handled in keyPressEvent and needs the focus here or on a child.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    platform::ui::ViewAnimation::animate(m_dimView, kAnimationDuration, {.alpha = kDimAlpha});
    // On a screen 667 high the panel, 144 high, slides from y = 667 to y = 523 while the dimming
    // fades in.
    platform::ui::ViewAnimation::animate(
        bottomPopView(), kAnimationDuration,
        {.frame = QRect(0, screen.height() - kPanelHeight, screen.width(), kPanelHeight)});
}

void DXShareView::closeShareView()
{
    closeThen({});
}

// The one way out of the sheet: slides it away, then runs `then`, which may be empty.
void DXShareView::closeThen(std::function<void()> then)
{
    if (m_closing)
        return;
    // Set for good, as a sheet is shown once. After Cancel, a platform tapped during the 0.3
    // second slide is ignored and reports nothing.
    m_closing = true;
    const QSize screen = screenSize();
    platform::ui::ViewAnimation::animate(m_dimView, kAnimationDuration, {.alpha = 0.0});
    // The sheet can be destroyed while the animation runs, for instance along with its window. The
    // guarded pointer then turns null, and neither the clean-up nor `then` runs.
    QPointer<DXShareView> self(this);
    platform::ui::ViewAnimation::animate(bottomPopView(), kAnimationDuration,
                                         {.frame = QRect(0, screen.height(), screen.width(), kPanelHeight)}, {},
                                         [self, then = std::move(then)](bool) {
                                             if (!self)
                                                 return;
                                             // The order matters: the focus is let go while the
                                             // sheet is still on the window, and given back once
                                             // it has left.
                                             platform::ui::CoveredFocus::letGo(self);
                                             ViewGlobal::removeFromSuperview(self);
                                             platform::ui::CoveredFocus::giveBack(self);
                                             if (then)
                                                 then();
                                         });
}

void DXShareView::clickShare(DXShareButton *button)
{
    if (m_closing || !button)
        return;
    // Read now and captured by value, so the report does not depend on the button still being
    // there when the animation ends.
    const unsigned platform = unsigned(platform::ui::ViewTag::tag(button));
    // The block is kept by the close, so the owner hears of the choice
    // once the sheet is off the window.
    closeThen([block = m_shareBlock, platform] {
        if (block)
            block(platform);
    });
}

void DXShareView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeShareView();
        // Accepted so that Escape does not travel on to the parent widget and act there as well.
        event->accept();
        return;
    }
    View::keyPressEvent(event);
}

bool DXShareView::gestureRecognizerShouldReceiveTouch(const QWidget *touched) const
{
    // Climbs from the touched widget to the root: a button or the separator meets the panel on the
    // way and is refused. Null, which childAt gives where no child is hit, skips the loop and
    // counts as the backdrop.
    for (const QWidget *view = touched; view; view = view->parentWidget()) {
        if (view == m_bottomPopView)
            return false;
    }
    return true;
}
