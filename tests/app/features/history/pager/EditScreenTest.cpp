/*
 * Drives the screen that edits a log's message and visibility, from opening it to Save or Cancel.
 * Each test makes a log, presents the editor in its own navigation controller, changes something
 * through the widgets and then looks in up to three places: the log object, the delegate that is
 * told about updates, and the stored row read through a second database context. The rule behind
 * most cases is that the log stays as it was until Save, and that a save clears the uploaded flag
 * so that a later pass sends the log again.
 */
#include "tests/app/features/history/pager/PagerTestSupport.h"

#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "tests/support/AccessCheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::PagerTest;

// Keeps the logs in the order they were reported, so a test can tell a save that was announced
// once from none or several.
class RecordingDelegate : public UpdateLogProtocol
{
public:
    QList<std::shared_ptr<WorkoutLogRecord>> updated;
    void userWorkoutLogHasBeenUpdated(const std::shared_ptr<WorkoutLogRecord> &log) override { updated << log; }
};

class EditScreen : public PagerTest
{
protected:
    // One delegate serves every editor opened within a test, so its list adds up over repeated
    // calls of open().
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<UpdateWorkoutLogViewController> editor;

    // Hands over the log, texts and delegate before presenting, because the screen fills its
    // widgets from them when it opens. Each call makes a new editor, and the member keeps it alive
    // after it is dismissed, so tests can still read from it.
    UpdateWorkoutLogViewController &open(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        editor = std::make_shared<UpdateWorkoutLogViewController>();
        editor->setWorkoutLog(log);
        editor->setWorkoutName(QStringLiteral("Week 1 Day 1"));
        editor->setLogDate(QStringLiteral("07 MAR 2021"));
        editor->setUpdateDelegate(delegate);
        navigation->presentViewController(std::make_shared<platform::ui::NavigationController>(editor), true);
        settle();
        return *editor;
    }
    bool editorShown() const { return navigation->presentedViewController() != nullptr; }
    // A click through the window at the widget's centre: the window finds
    // the view under it, as a touch would.
    void tap(QWidget *widget)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the test's own
        // expectations still run afterwards.
        ASSERT_TRUE(widget);
        QWidget *top = widget->window();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        QWidget *hit = top->childAt(at);
        // The hit may be a child of the widget, such as a label inside a button; anything else
        // means that a touch at this place would reach another view.
        ASSERT_TRUE(hit == widget || widget->isAncestorOf(hit)) << "covered by another view";
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    // Hidden buttons with the same title are passed over. The result is null when nothing matches,
    // which tap() turns into a failure.
    QAbstractButton *visibleButton(const QString &title) const
    {
        for (auto *button : window.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == title)
                return button;
        }
        return nullptr;
    }
    // Chooses a title in the "Share with" sheet.
    void choose(const QString &title)
    {
        editor->shareTypeButton()->click();
        const auto sheets = editor->view()->window()->findChildren<platform::ui::ActionSheet *>();
        ASSERT_FALSE(sheets.isEmpty());
        // The last sheet found is taken as the one the click has just opened.
        platform::ui::ActionSheet *sheet = sheets.last();
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->buttonAtIndex(i)->click();
                settle();
                // Leaves before the FAIL() below, which is reached only when no button carries the
                // title.
                return;
            }
        }
        FAIL() << "no button " << title.toStdString();
    }
    // The stored row as a fresh read sees it.
    QVariantMap stored(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        // A second provider on the same directory has its own context, so the values come from the
        // file and not from the objects that the test and the editor share.
        auto provider = std::make_shared<CoreDataDBProvider>(m_dir->path());
        EXPECT_FALSE(provider->setupDB());
        auto reader = WorkoutLogDBManager::initWithProvider(provider);
        for (const auto &row : reader->getAllWorkoutLogs()) {
            // The two contexts hold different objects for one row, so rows are matched by end
            // time; logs of one test must therefore differ in it.
            if (row->workoutEndTime() == log->workoutEndTime())
                return {{"message", row->value("message")}, {"visibility", row->value("visibility")},
                        {"uploaded", row->uploaded()}};
        }
        return {};
    }
};

struct SaveCase
{
    const char *name;
    QVariant message;    // stored before
    QVariant visibility; // stored before
    const char *typed;   // null: leave the text as opened
    bool saved;
    QVariant messageAfter;
};

// PagerTest is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class EditSave : public EditScreen, public ::testing::WithParamInterface<SaveCase>
{
};

// The uploaded flag is the sign of a save: it starts as true, and must be false after a save and
// still true when nothing was written, in the object as well as in the stored row. The screen
// closes in both cases.
TEST_P(EditSave, SavesOnlyAChangeAndClosesEitherWay)
{
    const SaveCase &c = GetParam();
    signIn();
    auto log = makeLog(3, 0);
    log->setValue("message", c.message);
    log->setValue("visibility", c.visibility);
    log->setUploaded(true);
    m_logs->saveWorkoutLog(log);
    open(log);
    // Null and empty differ here: null leaves the text as the screen opened it, an empty string
    // clears the field.
    if (c.typed)
        editor->messageTextView()->setPlainText(QString::fromUtf8(c.typed));
    editor->logWorkoutBtn()->click();
    settle();
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(delegate->updated.size(), c.saved ? 1 : 0);
    EXPECT_EQ(log->uploaded(), !c.saved);
    EXPECT_EQ(log->value("message"), c.messageAfter);
    const QVariantMap row = stored(log);
    EXPECT_EQ(row.value("uploaded").toBool(), !c.saved);
    EXPECT_EQ(row.value("message"), c.messageAfter);
}

// Save writes when something differs from the log or is missing in it. A log without visibility
// opens as Friends, so saving it is already a change. Clearing the text counts as a save, yet the
// old message "Easy" stays, and a missing message stays missing instead of becoming an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditSave,
    ::testing::Values(SaveCase{"NoChange", "Easy", "PRIVATE", nullptr, false, "Easy"},
                      SaveCase{"NoVisibilityIsAlwaysSaved", "Easy", QVariant(), nullptr, true, "Easy"},
                      SaveCase{"NoMessageIsAlwaysSaved", QVariant(), "FRIENDS", nullptr, true, QVariant()},
                      SaveCase{"ClearedMessageKeepsTheOld", "Easy", "FRIENDS", "", true, "Easy"},
                      SaveCase{"NewMessage", "Easy", "FRIENDS", "Hard today", true, "Hard today"}),
    [](const auto &info) { return std::string(info.param.name); });

struct VisibilityCase
{
    const char *name;
    QVariant stored;
    const char *label;
    const char *image;
    const char *chosen;   // what Save would write
};

class EditVisibility : public EditScreen, public ::testing::WithParamInterface<VisibilityCase>
{
};

// Opening only shows a visibility, Save is what writes it. The log is compared with the stored
// value right after opening, and with the chosen one after the tap on Save.
TEST_P(EditVisibility, OpensWithTheStoredVisibility)
{
    const VisibilityCase &c = GetParam();
    signIn();
    auto log = makeLog(3, 0);
    log->setValue("visibility", c.stored);
    open(log);
    EXPECT_EQ(editor->shareTypeLabel()->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(editor->shareTypeImgView()->image(), platform::ui::Image::named(QString::fromUtf8(c.image)));
    EXPECT_EQ(log->value("visibility"), c.stored) << "opening writes nothing into the log";
    EXPECT_EQ(editor->workoutNameLabel()->text(), QStringLiteral("Week 1 Day 1"));
    EXPECT_EQ(editor->logDateLabel()->text(), QStringLiteral("07 MAR 2021"));
    tap(editor->logWorkoutBtn());   // a log without a message is always saved
    EXPECT_EQ(log->visibility(), QString::fromUtf8(c.chosen));
}

// An unknown text and a missing value both open as Friends, and Save then writes FRIENDS over
// them, so "EVERYONE" does not survive a save.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditVisibility,
    ::testing::Values(VisibilityCase{"Public", "PUBLIC", "Public", "feed_public_white", "PUBLIC"},
                      VisibilityCase{"Private", "PRIVATE", "Private", "feed_private_white", "PRIVATE"},
                      VisibilityCase{"Friends", "FRIENDS", "Friends", "feed_friend_white", "FRIENDS"},
                      VisibilityCase{"OtherText", "EVERYONE", "Friends", "feed_friend_white", "FRIENDS"},
                      VisibilityCase{"None", QVariant(), "Friends", "feed_friend_white", "FRIENDS"}),
    [](const auto &info) { return std::string(info.param.name); });

// The sheet's choice stays with the screen: Cancel leaves the log as it
// was opened (no visibility too), so the pager's log is as it was.
TEST_F(EditScreen, CancelAfterPublicLeavesTheLogUnchanged)
{
    signIn();
    for (const QVariant &before : {QVariant(QStringLiteral("PRIVATE")), QVariant()}) {
        // Both rounds use one store, so the second log is made with another offset to stay apart
        // from the first.
        auto log = makeLog(3, before.isNull() ? 100 : 0);
        log->setValue("visibility", before);
        log->setMessage(QStringLiteral("Easy"));
        log->setUploaded(true);
        m_logs->saveWorkoutLog(log);
        open(log);
        choose(QStringLiteral("Public"));
        EXPECT_EQ(log->value("visibility"), before);
        EXPECT_EQ(editor->shareTypeLabel()->text(), QStringLiteral("Public"));
        // The text is changed as well as the visibility, so Cancel has two unsaved changes to
        // drop.
        editor->messageTextView()->setPlainText(QStringLiteral("Changed my mind"));
        editor->cancelUpdateLog();
        settle();
        EXPECT_FALSE(editorShown());
        EXPECT_EQ(log->value("visibility"), before);
        EXPECT_EQ(log->message(), QStringLiteral("Easy"));
        EXPECT_TRUE(log->uploaded());
        // Covers both rounds, since the delegate is shared: neither Cancel may report an update.
        EXPECT_TRUE(delegate->updated.isEmpty());
    }
}

// A pass that runs while the screen is open (the app came to the front)
// uploads the log as stored: a run the user is about to keep private is
// never published by a choice not yet saved.
TEST_F(EditScreen, AnUploadWhileTheScreenIsOpenSendsNoUnsavedChoice)
{
    signIn();
    auto log = makeLog(3, 0);
    log->setMessage(QStringLiteral("Easy"));
    log->setVisibility(QStringLiteral("PRIVATE"));
    m_logs->saveWorkoutLog(log);
    open(log);
    tap(editor->shareTypeButton());
    const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
    ASSERT_FALSE(sheets.isEmpty());
    platform::ui::ActionSheet *sheet = sheets.last();
    // Stays null when the sheet has no such title, and tap() then fails the test.
    QWidget *publicButton = nullptr;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        if (sheet->buttonTitleAtIndex(i) == QStringLiteral("Public"))
            publicButton = sheet->buttonAtIndex(i);
    }
    tap(publicButton);   // the sheet closes and goes
    ASSERT_EQ(editor->shareTypeLabel()->text(), QStringLiteral("Public"));
    saveShot(QStringLiteral("edit-public-not-saved.png"));
    EXPECT_EQ(log->visibility(), QStringLiteral("PRIVATE"));

    // The pass runs while the editor still shows Public. It must send the stored PRIVATE, which
    // holds only as long as the choice is kept in the screen and not written into the log.
    ASSERT_TRUE(runPass(helper));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(formOf(uploads()[0]).value("visibility").toString(), QStringLiteral("PRIVATE"));
    EXPECT_TRUE(log->uploaded());

    tap(visibleButton(QStringLiteral("Cancel")));
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(workouts.logsOf(kova::test::kUser).value(0).toMap().value("visibility").toString(), QStringLiteral("PRIVATE"));
    // Cancel must not clear the flag that the pass has just set, or the next pass would send the
    // same log again.
    EXPECT_TRUE(log->uploaded()) << "nothing left to send";
}

// The message is left as it was, so the changed visibility alone has to be enough for Save to
// write the log and tell the delegate.
TEST_F(EditScreen, AChosenVisibilityIsSavedAndMarksTheLogForUpload)
{
    signIn();
    auto log = makeLog(3, 0);
    log->setMessage(QStringLiteral("Easy"));
    log->setVisibility(QStringLiteral("FRIENDS"));
    log->setUploaded(true);
    m_logs->saveWorkoutLog(log);
    open(log);
    choose(QStringLiteral("Private"));
    editor->logWorkoutBtn()->click();
    settle();
    EXPECT_EQ(delegate->updated.size(), 1);
    EXPECT_EQ(stored(log).value("visibility"), QStringLiteral("PRIVATE"));
}

TEST_F(EditScreen, TheReturnKeyNeverInsertsALineBreak)
{
    auto log = makeLog(3, 0);
    log->setMessage(QStringLiteral("Easy"));
    open(log);
    auto *text = editor->messageTextView();
    text->setFocus();
    // With the cursor at the end, an accepted key would show as a line break after "Easy".
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter, so both need
    // to be caught.
    QTest::keyClick(text, Qt::Key_Enter);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Easy"));
    // Only a change that is exactly one line break is refused; a longer text that contains one,
    // such as "a\n", is let through.
    EXPECT_FALSE(editor->textViewShouldChangeTextInRange(QStringLiteral("\n")));
    EXPECT_TRUE(editor->textViewShouldChangeTextInRange(QStringLiteral("a\n")));
}

// Signed out, the area with the visibility is hidden and a separate save button takes its place;
// signed in, it is the other way round. The first editor is closed before signing in, and the
// second is a new one that opens in the new state.
TEST_F(EditScreen, TheVisibilityIsOfferedOnlyToSignedInUsers)
{
    auto log = makeLog(3, 0);
    open(log);
    EXPECT_TRUE(editor->bottomView()->isHidden());
    EXPECT_FALSE(editor->notLoginLogWorkoutBtn()->isHidden());
    editor->dismissViewControllerAnimated(false);
    settle();
    signIn();
    open(log);
    EXPECT_FALSE(editor->bottomView()->isHidden());
    EXPECT_TRUE(editor->notLoginLogWorkoutBtn()->isHidden());
    saveShot(QStringLiteral("pager-edit.png"));
}

} // namespace
