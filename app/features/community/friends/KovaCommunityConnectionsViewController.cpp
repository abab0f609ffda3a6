/*
 * Shows two follow lists as pages of a segmented child controller and colours the bars after the
 * current trainer. registerInStoryboard gives the registry a factory for the screen; viewDidLoad
 * then builds the bar button, the child and its pages, and opens the page in m_followType, which
 * therefore has to be set before the view loads. colorBars runs on loading and on both appearance
 * callbacks. It leaves the header colour in m_trainerNavColor, from where openConnectFriends
 * passes it to the screen it pushes.
 */
#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/community/friends/FollowButtonLook.h"
#include "app/features/community/friends/KovaCommunityFollowViewController.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationBarAppearance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Image.h"

#include <QPixmap>

KovaCommunityConnectionsViewController::KovaCommunityConnectionsViewController() = default;

KovaCommunityConnectionsViewController::~KovaCommunityConnectionsViewController() = default;

// Has to run before the registry is asked for kIdentifier. The factory makes a new controller on
// each call, so two visits share no pages.
void KovaCommunityConnectionsViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<KovaCommunityConnectionsViewController>(); });
}

KovaCommunityFollowViewController *KovaCommunityConnectionsViewController::page(int followType) const
{
    // The pages are made in viewDidLoad, so before that even page(0) is null; afterwards 0 and 1
    // name a page and other values give null. The screen keeps ownership of the page returned.
    return followType >= 0 && followType < m_pages.size() ? m_pages.at(followType).get() : nullptr;
}

void KovaCommunityConnectionsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("Connections"));
    // The app's Back, as every other pushed screen has it.
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
    // At the picture's own scale, as the bar's other pictures are drawn.
    const platform::ui::Image addFriendsImage = platform::ui::Image::named(QStringLiteral("icAddFrds"));
    QPixmap addFriendsPicture = QPixmap::fromImage(addFriendsImage.bitmap());
    // Without the ratio Qt takes each bitmap pixel as one unit: a picture 48 pixels wide at scale
    // 2 should take up 24.
    addFriendsPicture.setDevicePixelRatio(addFriendsImage.scale());
    // The action holds a bare this, so the button must not be triggered after the controller is
    // gone.
    auto addFriends = platform::ui::BarButtonItem::withImage(addFriendsPicture, [this] { openConnectFriends(); });
    // The button shows only a picture, so its readable name has to be given separately.
    addFriends->setProperty("accessibleName", QStringLiteral("Add Friends"));
    navigationItem().setRightBarButtonItem(addFriends);

    m_segmentViewController = std::make_shared<SegmentedViewController>();
    addChildViewController(m_segmentViewController);
    m_segmentViewController->view()->setParent(view());
    // Qt hides a widget when its parent is changed, so it has to be shown explicitly.
    m_segmentViewController->view()->show();

    // The order fixes the numbering: page(0) and m_followType 0 mean Following, 1 means Followers.
    // The list handed to the segmented controller below has to keep the same order.
    m_pages = {std::make_shared<KovaCommunityFollowViewController>(KovaCommunityFollowViewController::FollowingPage,
                                                                   QStringLiteral("Following")),
               std::make_shared<KovaCommunityFollowViewController>(KovaCommunityFollowViewController::FollowersPage,
                                                                   QStringLiteral("Followers"))};
    m_segmentViewController->setViewControllers({m_pages.at(0), m_pages.at(1)});
    // Comes after setViewControllers, because there is no page to choose before that.
    m_segmentViewController->setViewControllerPage(m_followType);
    // Comes last, because the title strip is coloured only once the segmented controller exists.
    colorBars();
}

void KovaCommunityConnectionsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar is shared with the other screens of the navigation controller, and the trainer can
    // change while one of them is open, so the colours are set on each return.
    colorBars();
}

void KovaCommunityConnectionsViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Set once more after the transition, in case the bar was recoloured while it ran.
    colorBars();
}

void KovaCommunityConnectionsViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // The child's view follows this screen's size only through this call. The test covers a layout
    // that comes before viewDidLoad has made the child.
    if (m_segmentViewController)
        m_segmentViewController->view()->setGeometry(view()->rect());
}

void KovaCommunityConnectionsViewController::colorBars()
{
    m_trainerNavColor = trainerBarColor();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // With no current trainer the marker is white, like the chosen title.
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(Qt::white);
    if (auto *navigation = navigationController()) {
        platform::ui::NavigationBar *bar = navigation->navigationBar();
        bar->setTranslucent(false);
        // The app's bar look (its title font, Back arrow) in the trainer's
        // colour: a look made from nothing titles the bar in another font.
        platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
        appearance.backgroundColor = m_trainerNavColor;
        // The copied look can bring a background picture of its own, so that is replaced with one
        // filled with the same colour.
        appearance.backgroundImage =
            QPixmap::fromImage(ImageGlobal::imageWithColor(m_trainerNavColor, QSizeF(10, 10)).bitmap());
        appearance.titleColor = Qt::white;
        // The appearance edited above is a copy, so nothing changes on the bar until it is set
        // back.
        bar->setStandardAppearance(appearance);
        bar->setTintColor(Qt::white);
    }
    if (m_segmentViewController && m_segmentViewController->segmentedControl()) {
        TitleStripControl *strip = m_segmentViewController->segmentedControl();
        strip->setBackgroundColor(m_trainerNavColor);
        // The highlight does not read on the header colour, white does (the
        // header's tone is chosen for it): the chosen title is white, the
        // highlight marks it from below.
        strip->setTextColorSelected(Qt::white);
        strip->setSelectionIndicatorColor(highlight);
    }
}

void KovaCommunityConnectionsViewController::openConnectFriends()
{
    auto finder = platform::ui::StoryboardRegistry::shared().instantiate(kConnectFriendsStoryboard,
                                                                        kConnectFriendsIdentifier);
    auto *navigation = navigationController();
    // If no screen is registered under that name, or this one is not inside a navigation
    // controller, the tap does nothing.
    if (!finder || !navigation)
        return;
    // Set by property name, so the finder's class need not be known here. It comes before the push
    // so that the colour is already there when the finder's view is loaded for display.
    finder->setProperty("trainerColor", m_trainerNavColor);
    navigation->pushViewController(finder, true);
}
