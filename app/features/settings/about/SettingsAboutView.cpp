/*
 * Builds one screen that shows either a text view or a scrolling help page. Both are created when
 * the view loads, and the display flags, read at that moment, decide which is visible, so the
 * flags must be set before the view is first asked for. The help page is a flat list of labels in
 * title and text pairs, placed by hand from top to bottom with the mail button beneath them. That
 * placing runs on each layout pass and again before each appearance. A tap on the button hands
 * over to SupportMail, whose composer reports back to this screen as its delegate.
 */
#include "app/features/settings/about/SettingsAboutView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/services/network/UrlOpener.h"
#include "app/features/settings/about/AboutTexts.h"
#include "app/features/settings/about/SupportMail.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollingPage.h"
#include "platform/tables/AttributedTextView.h"
#include "platform/text/SystemFont.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainFocus.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"

#include <QLabel>

namespace {

using platform::ui::BarButtonItem;

const QColor kTextColor(49, 55, 65);
constexpr int kHelpSide = 15;
constexpr int kHelpTop = 20;
constexpr int kHelpTitleGap = 6;
constexpr int kHelpSectionGap = 18;
constexpr int kEmailButtonWidth = 200;
constexpr int kEmailButtonHeight = 40;
constexpr int kHelpBottom = 30;

// Makes one top-aligned label of the help page, owned by its parent. Word wrap has to be on,
// because the layout asks each label for its height at a given width.
QLabel *helpLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Without this QLabel guesses the format and could read a text with tag-like parts as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTextColor);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

// Only web pages leave the app from these texts.
bool isWebLink(const QUrl &url)
{
    // The host test refuses a web scheme with nothing to go to, such as "https:page"; other
    // schemes, "mailto" among them, are refused by the first half.
    return (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) && !url.host().isEmpty();
}

} // namespace

SettingsAboutView::~SettingsAboutView() = default;

void SettingsAboutView::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<SettingsAboutView>(); });
}

platform::ui::AttributedString SettingsAboutView::aboutAtrributedStringFor5k()
{
    return AboutTexts::aboutText();
}

platform::ui::AttributedString SettingsAboutView::termsAndConditionsAtrributedStringFor5k()
{
    return AboutTexts::termsText();
}

void SettingsAboutView::viewDidLoad()
{
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    m_contentTextView = new platform::ui::AttributedTextView(root);
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
    m_contentTextView->setTextContainerInset({kTextInsetTop, kTextInsetSide, 0, kTextInsetSide});
    // With no current trainer the text view keeps the link colour it already has.
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        m_contentTextView->setLinkColor(trainer->navHeaderBackgroundColor());
    m_contentTextView->setLinkHandler([](const QUrl &url, platform::ui::TextRange) {
        if (isWebLink(url))
            UrlOpener::current()->openURL(url);
    });

    m_helpScrollView = new platform::ui::ScrollView(root);
    m_helpScrollView->setObjectName(QStringLiteral("helpScrollView"));
    platform::ui::ScrollingPage::make(m_helpScrollView);
    // Must come after the scroll view is made, as the labels and the button are children of its
    // content view.
    buildHelpContent();

    // Views made after the screen's view was shown stay hidden until shown.
    const bool showsHelp = !m_displayTermsConditions && m_displayAudioTips;
    // Terms win when both flags are set. The title and text choice below tests the flags in the
    // same order, and the two must stay in step, or the visible view would not match the title.
    m_contentTextView->setHidden(showsHelp);
    m_helpScrollView->setHidden(!showsHelp);
    // A page of text opens on its reading area: the keys scroll it and
    // Tab walks its links from there.
    platform::ui::MainFocus::set(*this, showsHelp ? nullptr : m_contentTextView.data());
    if (m_displayTermsConditions) {
        setTitle(QStringLiteral("Terms and Conditions"));
        m_contentTextView->setAttributedText(termsAndConditionsAtrributedStringFor5k());
    } else if (m_displayAudioTips) {
        // The help page has its content already, so only the title is set; the hidden text view
        // stays without text.
        setTitle(QStringLiteral("Help"));
    } else {
        setTitle(QStringLiteral("About Movara Network"));
        m_contentTextView->setAttributedText(aboutAtrributedStringFor5k());
    }
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
}

void SettingsAboutView::buildHelpContent()
{
    QWidget *content = m_helpScrollView->contentView();
    for (const AboutTexts::HelpSection &section : AboutTexts::soundHelpSections()) {
        // The title goes in first and its text second, for each section. layoutHelpContent tells
        // them apart by even and odd position, so a label added on its own here would shift the
        // gaps of the labels after it.
        m_helpLabels << helpLabel(section.title, platform::ui::systemFontOfSize(16, QFont::DemiBold), content);
        m_helpLabels << helpLabel(section.text, platform::ui::systemFontOfSize(14), content);
    }
    m_helpEmailUsBtn = new platform::ui::Button(content);
    m_helpEmailUsBtn->setObjectName(QStringLiteral("helpEmailUsBtn"));
    m_helpEmailUsBtn->setTitle(QStringLiteral("Email Us"));
    m_helpEmailUsBtn->setTitleFont(platform::ui::systemFontOfSize(16, QFont::DemiBold));
    connect(m_helpEmailUsBtn, &platform::ui::Button::clicked, this, [this] { emailUsClicked(); });
}

void SettingsAboutView::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_launchFromMain) {
        // Set at each appearance, so the flag still counts when it is set after the view has
        // loaded, unlike the display flags.
        navigationItem().setLeftBarButtonItem(
            BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, [this] { dismiss(); }));
    }
    // Sized first, so the pill's corners follow the button's height.
    layoutHelpContent();
    ButtonBadge::setupButtonForCurrentTrainer(m_helpEmailUsBtn);
}

void SettingsAboutView::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    const QRect bounds = view()->rect();
    m_contentTextView->setGeometry(bounds);
    m_helpScrollView->setGeometry(bounds);
    layoutHelpContent();
    // Runs on each layout pass, so a change of size also takes a reader who had scrolled down back
    // to the start of the text.
    m_contentTextView->scrollToTop();
}

void SettingsAboutView::layoutHelpContent()
{
    // Never negative, even while the view is narrower than the two margins.
    const int width = std::max(0, view()->width() - 2 * kHelpSide);
    int y = kHelpTop;
    for (qsizetype i = 0; i < m_helpLabels.size(); ++i) {
        // A label that is gone is skipped while i still counts it, so the even and odd positions
        // of the others hold.
        QWidget *label = m_helpLabels[i];
        if (!label)
            continue;
        const int height = label->heightForWidth(width);
        label->setGeometry(kHelpSide, y, width, height);
        const bool isTitle = i % 2 == 0;
        // In a view 320 wide the labels are 290 wide. A first title 20 high sits at 20, so its
        // text starts at 20 + 20 + 6 = 46; if that text is 100 high, the next title starts at 46 +
        // 100 + 18 = 164.
        y += height + (isTitle ? kHelpTitleGap : kHelpSectionGap);
    }
    // Centred on the whole view, not on the label column: at a width of 320 its left edge is at
    // 60. The section gap after the last text already separates the two.
    m_helpEmailUsBtn->setGeometry((view()->width() - kEmailButtonWidth) / 2, y, kEmailButtonWidth,
                                  kEmailButtonHeight);
    y += kEmailButtonHeight + kHelpBottom;
    // The content is as wide as the view, so the page has no sideways extent to scroll; its height
    // ends 30 below the button.
    m_helpScrollView->setContentSize(QSizeF(view()->width(), y));
}

void SettingsAboutView::dismiss()
{
    dismissViewControllerAnimated(true);
}

void SettingsAboutView::emailUsClicked()
{
    // This screen is both presenter and delegate, so the result arrives in mailComposeController
    // below.
    SupportMail::presentComposer(this, this);
}

void SettingsAboutView::mailComposeController(platform::mail::MailComposeViewController &controller,
                                              platform::mail::MailComposeResult result,
                                              const std::optional<platform::Error> &)
{
    SupportMail::finish(controller, result);
}
