/*
 * Tests the settings screen that shows the about text, the terms or the sound help, depending on
 * two flags, and the support mail started from the help. open() sets both flags before it pushes
 * the screen; the tests then tap or press keys and read the outcome from the recorded URL
 * openings, the alerts or the presented mail composer. Links are read from the attributed text
 * with their ranges, so the same data serves to compare them and to find where to tap. Mail
 * endings are given to the composer by hand, so the cases do not depend on a mail really being
 * sent.
 */
#include "tests/app/features/settings/about/SettingsTabTestSupport.h"
#include "tests/support/PhoneTalk.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/BarTheming.h"
#include "app/features/settings/about/AboutTexts.h"
#include "app/features/settings/about/SettingsAboutView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::SettingsScreenTest;
using platform::mail::MailComposeResult;
using platform::mail::MailComposeViewController;
namespace TextAttribute = platform::ui::TextAttribute;
using platform::ui::TextRange;

// One link as the text holds it. The range counts characters from the start of the whole text,
// which is also what tapCharacter() expects.
struct LinkRun
{
    QString text;
    QUrl url;
    TextRange range;
};

// Makes one entry for each run that carries a link, in the order of the runs. A run without the
// attribute yields an invalid QVariant and is skipped. Phrases that occur twice stay separate
// entries, so each can be checked at its own place.
QList<LinkRun> linksOf(const platform::ui::AttributedString &text)
{
    QList<LinkRun> links;
    for (const auto &run : text.runs()) {
        const QVariant link = run.attributes.value(TextAttribute::Link);
        if (link.isValid())
            links << LinkRun{text.string().mid(run.range.location, run.range.length), link.toUrl(), run.range};
    }
    return links;
}

class AboutScreen : public SettingsScreenTest
{
protected:
    // Null until open() has run, so open() has to come before the other helpers.
    std::shared_ptr<SettingsAboutView> screen;

    SettingsAboutView &open(bool terms, bool audioTips)
    {
        screen = std::make_shared<SettingsAboutView>();
        screen->setDisplayTermsConditions(terms);
        screen->setDisplayAudioTips(audioTips);
        push(screen);
        return *screen;
    }

    // Scrolls the character into the text view's sight and taps it.
    void tapCharacter(qsizetype index)
    {
        platform::ui::AttributedTextView *text = screen->contentTextView();
        // The rectangle is measured from the text view's top edge: a negative top lies above the
        // visible part, and a bottom at or past the height lies below it.
        QRect box = text->rectForCharacter(index);
        if (box.top() < 0 || box.bottom() >= text->height()) {
            // Adding the top alone would bring the character to the upper edge; taking off half
            // the height puts it near the middle. With the bar at 100, a top of 700 and a height
            // of 400, the bar goes to 600 and the character ends up at 200. Near either end of the
            // text the bar stops at its limit.
            text->verticalScrollBar()->setValue(text->verticalScrollBar()->value() + box.top() - text->height() / 2);
            // Scrolling has moved the character, so the old rectangle no longer holds.
            box = text->rectForCharacter(index);
        }
        ASSERT_TRUE(text->rect().contains(box.center())) << index;
        // In a Qt scroll area the viewport receives the mouse events, so the point is mapped from
        // the text view into the viewport's own coordinates.
        tap(text->viewport(), text->viewport()->mapFrom(text, box.center()));
    }
};

// One combination of the two flags with what must show. firstLine is compared only when showsText
// is true, so the help case leaves it empty.
struct ModeCase
{
    const char *name;
    bool terms;
    bool audioTips;
    const char *title;
    bool showsText;
    const char *firstLine;
};

class AboutModes : public AboutScreen, public ::testing::WithParamInterface<ModeCase>
{
};

// With both flags set, the case TermsOverHelp expects the same title and text as Terms alone. Only
// with neither flag does the about text appear.
TEST_P(AboutModes, TermsWinOverHelpAndHelpOverAbout)
{
    const ModeCase &c = GetParam();
    open(c.terms, c.audioTips);
    EXPECT_EQ(screen->navigationItem().title(), QString::fromUtf8(c.title));
    EXPECT_EQ(screen->contentTextView()->isVisible(), c.showsText);
    // Text and help exclude each other: exactly one of the two areas is visible in each mode.
    EXPECT_EQ(screen->helpScrollView()->isVisible(), !c.showsText);
    if (c.showsText) {
        EXPECT_TRUE(screen->contentTextView()->attributedText().string().startsWith(QString::fromUtf8(c.firstLine)));
        EXPECT_EQ(screen->contentTextView()->contentOffsetY(), 0);
    }
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AboutModes,
    ::testing::Values(
        ModeCase{"About", false, false, "About Movara Network", true, "Movara Network is a family"},
        ModeCase{"Terms", true, false, "Terms and Conditions", true, "Movara Network Terms and Conditions\n\nTHIS APP"},
        ModeCase{"Help", false, true, "Help", false, ""},
        ModeCase{"TermsOverHelp", true, true, "Terms and Conditions", true, "Movara Network Terms and Conditions\n\nTHIS APP"}),
    [](const auto &info) { return std::string(info.param.name); });

// The help speaks of the desktop it is read on: its volume, its sound
// settings, the app's own Settings, never a phone's buttons or settings.
TEST_F(AboutScreen, TheSoundHelpSpeaksOfTheDesktop)
{
    open(false, true);
    QStringList shown;
    // isVisibleTo() leaves out hidden labels but counts those merely scrolled out of sight, so the
    // whole help is read without scrolling.
    for (QLabel *label : screen->helpScrollView()->findChildren<QLabel *>())
        if (label->isVisibleTo(screen->view()) && !label->text().isEmpty())
            shown << label->text();
    // Without this lower limit the loop below would pass on an empty list.
    ASSERT_GE(shown.size(), 10) << "every section's title and text";
    for (const QString &text : std::as_const(shown))
        EXPECT_TRUE(kova::test::namesNoPhonePart(text));
}

// In the app's themed bar, beside the screen's back arrow, the long title
// is laid out between the bar's buttons and shown whole.
TEST_F(AboutScreen, TheLongTitleFitsBesideTheBackButtonInTheThemedBar)
{
    BarTheming::themeNavigationBars(TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor());
    open(false, false);
    saveShot(QStringLiteral("about-title.png"));
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    // Fixes the width the check is about. In a wider bar the title could fit without showing
    // anything about the narrow one.
    ASSERT_EQ(bar->width(), 320);
    QLabel *title = bar->titleLabel();
    QPushButton *back = bar->leftButton();
    ASSERT_TRUE(back->isVisible());
    ASSERT_EQ(title->text(), QStringLiteral("About Movara Network"));
    EXPECT_FALSE(title->geometry().intersects(back->geometry()))
        << "title " << title->geometry().x() << "+" << title->width() << ", back ends at " << back->geometry().right();
    // Measures the whole title in the label's own font. If it were wider than the label, the end
    // would be cut off even though the two widgets do not overlap.
    EXPECT_LE(QFontMetricsF(title->font()).horizontalAdvance(title->text()), title->width())
        << "title width " << title->width();
    EXPECT_TRUE(bar->rect().contains(title->geometry()));
}

TEST_F(AboutScreen, AllTenAboutLinksResolveAndEachTapOpensItsHttpsPage)
{
    open(false, false);
    saveShot(QStringLiteral("about.png"));
    const auto shown = screen->contentTextView()->attributedText();
    EXPECT_TRUE(shown.string().startsWith(QStringLiteral("Movara Network ")));
    const QList<LinkRun> links = linksOf(shown);
    // The site settings are stored without a scheme, so it is put in front here. The profile and
    // store settings below are whole addresses and are used as they stand.
    const QString corporate = QStringLiteral("https://") + AppSettings::stringValue(AppSettings::kMakerCorporateSite);
    const QString consumer = QStringLiteral("https://") + AppSettings::stringValue(AppSettings::kMakerConsumerSite);
    // Listed in the order of the text, with repeated phrases given again, so a link set on the
    // wrong occurrence shows up as a mismatch.
    const QList<QPair<QString, QString>> expected{
        {"Movara Network", corporate},
        {"technology solutions", corporate + "/software/solutions.htm"},
        {"Movara.example", consumer},
        {"Movara.example", consumer},
        {"@Movara", AppSettings::stringValue(AppSettings::kMakerSocialProfileURL)},
        {"@MovaraFit", AppSettings::stringValue(AppSettings::kMakerFitnessSocialProfileURL)},
        {"Facebook", AppSettings::stringValue(AppSettings::kMakerFacebookURL)},
        {"m.movara.example", QStringLiteral("https://") + AppSettings::stringValue(AppSettings::kMakerMobileSite)},
        {"Movara Network", corporate},
        {"Movara app", AppSettings::stringValue(AppSettings::kMakerConsumerAppStoreURL)}};
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(links.size(), expected.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        EXPECT_EQ(links[i].text, expected[i].first) << i;
        EXPECT_EQ(links[i].url, QUrl(expected[i].second)) << i;
        // Checked separately because the expected addresses come from the same settings as the
        // links: a plain http setting would match itself in the line above.
        EXPECT_EQ(links[i].url.scheme(), QStringLiteral("https")) << i;
    }
    EXPECT_EQ(links.first().range.location, 0);

    // Taps the second character of each link, which is inside it and not on its first edge.
    for (const LinkRun &link : links)
        tapCharacter(link.range.location + 1);
    QList<QUrl> urls;
    for (const LinkRun &link : links)
        urls << link.url;
    // Comparing the whole lists shows that each tap opened its page once and in the order of the
    // taps.
    EXPECT_EQ(opener->opened, urls);

    // Plain words open nothing.
    opener->opened.clear();
    // The text goes on with "is a family" after the first link, so five characters past its end
    // there is no link.
    tapCharacter(links.first().range.end() + 5);
    EXPECT_TRUE(opener->opened.isEmpty());
}

// By the keyboard: the page opens on its text, one reading area a reader
// reads whole; space scrolls it (Back stays); Tab walks its links in order,
// each brought into sight, and Return opens the one the keyboard is on.
TEST_F(AboutScreen, OpensOnItsTextWhoseLinksTabWalksAndReturnOpens)
{
    open(false, false);
    platform::ui::AttributedTextView *text = screen->contentTextView();
    EXPECT_TRUE(text->hasFocus()) << "the focus is on " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(reader, nullptr);
    // The accessible name is compared with the whole text, without the white space at its ends.
    EXPECT_EQ(reader->text(QAccessible::Name), text->attributedText().string().trimmed());

    kova::test::pressKey(&window, Qt::Key_Space);
    EXPECT_GT(text->contentOffsetY(), 0) << "space scrolls the text";
    // A focused button takes space as a press. That the same screen is still on top shows that the
    // key reached the text and not Back.
    EXPECT_EQ(navigation->topViewController(), screen.get()) << "space pressed no Back";
    // Goes back to the top, so the walk through the links starts from a known place.
    kova::test::pressKey(&window, Qt::Key_Home);
    EXPECT_EQ(text->contentOffsetY(), 0);

    const QList<LinkRun> links = linksOf(text->attributedText());
    ASSERT_EQ(links.size(), 10);
    for (qsizetype i = 0; i < links.size(); ++i) {
        kova::test::pressKey(&window, Qt::Key_Tab);
        // Links count from 0, so the first Tab lands on link 0 and the tenth on link 9. A wrong
        // step ends the test, as the links after it would be compared with the wrong index.
        ASSERT_EQ(text->focusedLink(), i);
        // A link that wraps onto a second line has more than one rectangle, and each of them has
        // to be in sight.
        for (const QRect &line : text->linkRects(i))
            EXPECT_TRUE(text->viewport()->geometry().contains(line)) << "link " << i << " out of sight";
    }
    kova::test::pressKey(&window, Qt::Key_Return);
    // Exactly one address, that of the last link: walking over the other nine with Tab opened
    // nothing.
    EXPECT_EQ(opener->opened, (QList<QUrl>{links.last().url}));
    saveShot(QStringLiteral("about-keys-last-link.png"));
}

TEST_F(AboutScreen, TermsBeginWithTheirTitleInSemiboldAndLinkBothHeres)
{
    open(true, false);
    const auto shown = screen->contentTextView()->attributedText();
    const QString text = shown.string();
    const auto fontAt = [&](qsizetype index) { return shown.attribute(TextAttribute::Font, index).value<QFont>(); };

    // "Movara Network Terms and Conditions" has 35 characters, so the first line holds the title
    // and nothing else.
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).size(), 35);
    EXPECT_EQ(fontAt(0).weight(), QFont::DemiBold);
    EXPECT_EQ(fontAt(0).pixelSize(), 16);
    const qsizetype heading = text.indexOf(QStringLiteral("Notices and Information\n"));
    // indexOf() gives -1 when the heading is missing and 0 when it opens the text. Both would make
    // the positions below meaningless.
    ASSERT_GT(heading, 0);
    EXPECT_EQ(fontAt(heading).weight(), QFont::DemiBold);
    EXPECT_EQ(fontAt(heading).pixelSize(), 16);
    // "Notices and Information" has 23 characters and its line break is one more, so heading + 24
    // is the first character of the following line.
    const qsizetype company = heading + 24;
    EXPECT_EQ(fontAt(company).weight(), QFont::DemiBold);
    EXPECT_EQ(fontAt(company).pixelSize(), 14);
    // Searches from the company line for its line break and goes two characters further, which is
    // past the semibold line, where the weight must be back to normal.
    EXPECT_EQ(fontAt(company + text.mid(company).indexOf(QLatin1Char('\n')) + 2).weight(), QFont::Normal);
    // The disclaimer is in capitals.
    const QString disclaimer = text.section(QStringLiteral("\n\n"), 1, 1);
    // Comparing the paragraph with its own upper case lets digits and punctuation pass but catches
    // a single small letter.
    EXPECT_EQ(disclaimer, disclaimer.toUpper());
    EXPECT_TRUE(disclaimer.contains(QStringLiteral("HEALTHCARE PROVIDER")));

    const QList<LinkRun> links = linksOf(shown);
    const QString corporate = QStringLiteral("https://") + AppSettings::stringValue(AppSettings::kMakerCorporateSite);
    ASSERT_EQ(links.size(), 2);
    // Both links read "here", so only their addresses and order tell them apart: the privacy
    // policy comes first, then the terms of use.
    EXPECT_EQ(links[0].text, QStringLiteral("here"));
    EXPECT_EQ(links[0].url, QUrl(corporate + QStringLiteral("/information/privacy-policy.htm")));
    EXPECT_EQ(links[1].text, QStringLiteral("here"));
    EXPECT_EQ(links[1].url, QUrl(corporate + QStringLiteral("/information/terms-of-use")));
    saveShot(QStringLiteral("terms.png"));
}

TEST_F(AboutScreen, LinksTakeTheTrainersHeaderColourAndBodyTheTextColour)
{
    open(false, false);
    // Read from the current trainer and not written as a number, so the check holds whichever
    // trainer that is.
    const QColor header = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    EXPECT_EQ(screen->contentTextView()->linkColor(), header);
    const auto text = screen->contentTextView()->attributedText();
    // Character 20 is the "f" of "family". The first link covers characters 0 to 13, so this place
    // carries the body's colour and spacing and not a link's.
    EXPECT_EQ(text.attribute(TextAttribute::ForegroundColor, 20).value<QColor>(), QColor(49, 55, 65));
    const auto style = text.attribute(TextAttribute::ParagraphStyle, 20).value<platform::ui::ParagraphStyle>();
    EXPECT_EQ(style.lineSpacing, 11);
    // The text starts inside the inset: 15 points in, 10 down.
    const QRect first = screen->contentTextView()->rectForCharacter(0);
    EXPECT_EQ(first.left(), 15);
    EXPECT_GE(first.top(), 10);
}

// "where" and "there" both contain "here" and must be passed over, so the first whole word starts
// at 13 and the second at 29, each four characters long.
TEST(AboutWords, PhrasesAreFoundAsWholeWordsOnly)
{
    const QString text = QStringLiteral("where is it? here, there and here");
    EXPECT_EQ(AboutTexts::wordOccurrence(text, QStringLiteral("here"), 1), (TextRange{13, 4}));
    EXPECT_EQ(AboutTexts::wordOccurrence(text, QStringLiteral("here"), 2), (TextRange{29, 4}));
    // Occurrences count from 1. There are only two whole words, so asking for a third gives the
    // location -1.
    EXPECT_EQ(AboutTexts::wordOccurrence(text, QStringLiteral("here"), 3).location, -1);
    // "@MovaraFit" begins with the phrase but runs on with more letters, so the match is the later
    // "@Movara" at 15, seven characters long with its sign.
    EXPECT_EQ(AboutTexts::wordOccurrence(QStringLiteral("@MovaraFit and @Movara"), QStringLiteral("@Movara"), 1),
              (TextRange{15, 7}));
}

// The sound help and its support mail.
class HelpMail : public AboutScreen
{
protected:
    // Scrolls to the end of the help, where the mail button is, and taps it.
    void tapEmailUs()
    {
        platform::ui::ScrollView *help = screen->helpScrollView();
        help->setContentOffset(help->maximumContentOffset());
        // The scroll has to take effect before the button's place is measured below.
        settle();
        platform::ui::Button *button = screen->helpEmailUsBtn();
        const QPoint centre = button->mapTo(help, button->rect().center());
        ASSERT_TRUE(help->rect().contains(centre)) << "the button scrolls into sight";
        tap(button);
        settle();
    }
    MailComposeViewController *composer() const
    {
        // Null when nothing, or another kind of screen, is presented. The tests use this both to
        // find the composer and to show that it has gone.
        return dynamic_cast<MailComposeViewController *>(screen->presentedViewController());
    }
};

TEST_F(HelpMail, EmailUsOpensTheComposerAtOnceWithTheSupportAddressSubjectAndDeviceFacts)
{
    open(false, true);
    saveShot(QStringLiteral("help.png"));
    ASSERT_TRUE(screen->helpEmailUsBtn()->isVisible());
    EXPECT_EQ(screen->helpEmailUsBtn()->titleForState(platform::ui::ControlStateNormal), QStringLiteral("Email Us"));
    screen->helpScrollView()->setContentOffset(screen->helpScrollView()->maximumContentOffset());
    settle();
    // The picture is taken after scrolling to the end, so the button is in it when its colour is
    // read.
    const QImage end = saveShot(QStringLiteral("help-end.png"));
    // The mail button is a pill in the trainer's highlight colour.
    platform::ui::Button *button = screen->helpEmailUsBtn();
    // Near the left end at half height the point lies within the pill's fill, away from its
    // rounded corners. It is mapped to the window because the picture's pixels are counted from
    // there.
    const QPoint pill = button->mapTo(&window, QPoint(18, button->height() / 2));
    EXPECT_EQ(end.pixelColor(pill), TrainerManager::sharedManager().currentTrainer()->highlightColor());
    tapEmailUs();
    // No question comes before the composer: the tap leads straight to it.
    EXPECT_TRUE(alertsTitled(QStringLiteral("Having trouble?")).isEmpty());
    ASSERT_NE(composer(), nullptr);
    const auto message = composer()->message();
    EXPECT_EQ(message.toRecipients, QStringList{AppSettings::stringValue(AppSettings::kSupportEmail)});
    EXPECT_EQ(message.subject, Global::appNameWithTrademark() + QStringLiteral(" Feedback"));
    // The comparison above takes the name from the same function on both sides, so it would still
    // pass if the trademark sign were lost. This line asks for the sign itself.
    EXPECT_TRUE(message.subject.endsWith(QStringLiteral("\u00AE Feedback")));
    // Five line breaks come first, which leaves the user room to write above the app and device
    // facts.
    EXPECT_TRUE(message.body.startsWith(QStringLiteral("\n\n\n\n\nApp Version: ")));
    for (const char *line : {"\nOS Version: ", "\nDevice: ", "\nLog: "})
        EXPECT_TRUE(message.body.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(kova::test::namesNoPhonePart(message.body));
    // The identifier closes the message, followed by a single line break.
    EXPECT_TRUE(message.body.endsWith(QStringLiteral("Log: ") + Global::identifierForVendorString() + "\n"));
    saveShot(QStringLiteral("help-composer.png"));
}

TEST_F(HelpMail, WithoutAMailAccountTheUserIsToldWhereToWrite)
{
    // Has to be replaced before the button is tapped, because its answer decides between the
    // composer and the alert.
    MailComposeViewController::setCanSendMailCheck([] { return false; });
    open(false, true);
    tapEmailUs();
    EXPECT_EQ(composer(), nullptr);
    const auto alerts = alertsTitled(QStringLiteral("No email account"));
    ASSERT_EQ(alerts.size(), 1);
    // The alert names the support address, so the user can still write from somewhere else.
    EXPECT_EQ(alerts.first()->message(),
              QStringLiteral("There is no email account on this device.  Please configure an email account or send "
                             "email to %1.")
                  .arg(AppSettings::stringValue(AppSettings::kSupportEmail)));
}

// One ending of the composer together with the network state at that time. Only Sent depends on
// that state: offline the user reads that the mail was saved in the Outbox. The other three
// results read the same either way.
struct MailResultCase
{
    const char *name;
    MailComposeResult result;
    bool online;
    const char *title; // nullptr: no alert
    // Null together with title, and not read in that case.
    const char *message;
};

class HelpMailResults : public HelpMail, public ::testing::WithParamInterface<MailResultCase>
{
};

TEST_P(HelpMailResults, EveryEndingDismissesTheComposerAndTellsTheUser)
{
    const MailResultCase &c = GetParam();
    // Set before the screen opens, so the handling of the result sees the chosen state and not the
    // network of the machine running the test.
    platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                 : platform::Reachability::NotReachable);
    open(false, true);
    tapEmailUs();
    ASSERT_NE(composer(), nullptr);
    // Hands the result over directly, so even a failure can be produced on demand.
    composer()->finishWithResult(c.result);
    settle();
    EXPECT_EQ(composer(), nullptr);
    // Takes every visible alert and not only those with the expected title, so a second, unwanted
    // one fails the size check.
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    // A cancelled mail shows no alert, so there is no first() to read and the two cases have to be
    // kept apart.
    if (!c.title) {
        EXPECT_TRUE(alerts.isEmpty());
    } else {
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(alerts.first()->message(), QString::fromUtf8(c.message));
    }
}

// Pairs each of the four results with both network states, which makes eight cases, so a result
// that must ignore the network is checked on both sides.
INSTANTIATE_TEST_SUITE_P(
    Results, HelpMailResults,
    ::testing::Values(
        MailResultCase{"CancelledOnline", MailComposeResult::Cancelled, true, nullptr, nullptr},
        MailResultCase{"CancelledOffline", MailComposeResult::Cancelled, false, nullptr, nullptr},
        MailResultCase{"SavedOnline", MailComposeResult::Saved, true, "Saved", "The email was saved."},
        MailResultCase{"SavedOffline", MailComposeResult::Saved, false, "Saved", "The email was saved."},
        MailResultCase{"SentOnline", MailComposeResult::Sent, true, "Sent!", "The email was successfully sent."},
        MailResultCase{"SentOffline", MailComposeResult::Sent, false, "Saved", "The email was saved in your Outbox."},
        MailResultCase{"FailedOnline", MailComposeResult::Failed, true, "Error",
                       "Unable to send the email.  Please try again later."},
        MailResultCase{"FailedOffline", MailComposeResult::Failed, false, "Error",
                       "Unable to send the email.  Please try again later."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
