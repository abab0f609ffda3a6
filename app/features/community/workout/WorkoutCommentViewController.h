#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/AlertView.h"
#include "platform/views/TextView.h"

#include <QPointer>
#include <QVariantList>

#include <memory>

class WorkoutNetworkHelper;

// The comments of one synced workout, and an entry field below them for a
// signed-in user. Return sends the field's text (140 characters at most; a
// longer edit is refused whole and blanks are not sent); a sent comment
// shows "Comment Sent" and OK returns to the log page. Signed out, only the
// "Must Log In" alert shows and its OK returns. The list loads once.
class WorkoutCommentViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextViewDelegate,
                                    public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaximumCommentLength = 140;
    static constexpr int kRowHeight = 95;
    static constexpr int kCommentViewHeight = 70;
    static inline const QString kNibName = QStringLiteral("WorkoutCommentViewController");
    static inline const QString kPrompt = QStringLiteral("Add a comment...");
    static inline const QString kEmptyListText = QStringLiteral("Be the first to comment!");
    static inline const QString kMustLogInTitle = QStringLiteral("Must Log In");
    static inline const QString kMustLogInMessage =
        QStringLiteral("Please log in on the Buddies tab to see workout comments");
    static inline const QString kSentTitle = QStringLiteral("Comment Sent");
    static inline const QString kSentMessage = QStringLiteral("Your Comment has been sent");

    WorkoutCommentViewController();
    ~WorkoutCommentViewController() override;

    QString workoutGuid() const { return m_workoutGuid; }
    void setWorkoutGuid(const QString &guid) { m_workoutGuid = guid; }
    QVariantList commentArray() const { return m_commentArray; }

    platform::ui::TableView *commentTableView() const { return m_commentTableView; }
    platform::ui::TextView *commentTextView() const { return m_commentTextView; }
    QWidget *commentView() const { return m_commentView; }
    platform::ui::ActivityIndicatorView *spinner() const { return m_spinner; }
    int commentViewBottom() const { return m_commentViewBottom; }

    void keyboardWillShown(const QVariantMap &userInfo);
    void keyboardWillHidden(const QVariantMap &userInfo);

    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    bool textViewShouldBeginEditing(platform::ui::TextView &) override { return true; }
    void textViewDidBeginEditing(platform::ui::TextView &textView) override;
    bool textViewShouldChangeText(platform::ui::TextView &textView, int start, int length,
                                  const QString &replacement) override;

    void alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadComments();
    void sendComment();
    void showAlertThatPops(const QString &title, const QString &message);
    void showPrompt();
    // Places the list and the input bar above the keyboard, at once or
    // moving there over `duration` seconds.
    void layoutInput(double duration);

    QString m_workoutGuid;
    QVariantList m_commentArray;
    std::shared_ptr<WorkoutNetworkHelper> m_networkHelper;
    QPointer<platform::ui::TableView> m_commentTableView;
    QPointer<QWidget> m_commentView;
    QPointer<platform::ui::TextView> m_commentTextView;
    QPointer<platform::ui::ActivityIndicatorView> m_spinner;
    QList<QPointer<platform::ui::AlertView>> m_alerts;
    int m_commentViewBottom = 0;
    bool m_showingPrompt = false;
    bool m_sending = false;
    bool m_inputMoving = false;
    int m_inputMove = 0;
};
