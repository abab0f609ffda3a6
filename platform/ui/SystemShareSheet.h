#pragma once

#include <QImage>
#include <QString>

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

// How a share sheet ended: the activity the user chose (empty when they
// cancelled), whether it was carried out, and where a saved picture went.
struct ShareSheetResult
{
    QString activityType;
    bool completed = false;
    QString savedPath;
};

// The desktop's stand-in for the phone's system share sheet: an alert
// titled "Share" offering "Copy" (the picture and the text to the
// clipboard), "Save Image" (the picture as a PNG readable by the owner
// only, in the user's Pictures folder) and "Cancel". The completion runs
// once, after the alert has gone. Tests press the alert's actions
// (AlertController::pressActionWithTitle). Main thread only.
namespace SystemShareSheet {

inline const QString kActivityCopy = QStringLiteral("com.kova.activity.CopyToPasteboard");
inline const QString kActivitySaveImage = QStringLiteral("com.kova.activity.SaveToPictures");
inline const QString kCopyTitle = QStringLiteral("Copy");
inline const QString kSaveTitle = QStringLiteral("Save Image");
inline const QString kCancelTitle = QStringLiteral("Cancel");
// A post to the social network. The desktop has no such activity: only an
// activity installed with setSocialPostActivity() (a test's fake) reports it.
inline const QString kActivityPostToSocialNetwork = QStringLiteral("com.kova.activity.PostToSocialNetwork");

using Completion = std::function<void(const ShareSheetResult &result)>;

// An activity another library adds to the sheet (the mail composer adds
// "Mail"). `perform` carries it out with the sheet's picture and text and
// calls `done` once, with whether it was carried out; the sheet then
// reports `activityType` to its completion.
struct ShareActivity
{
    QString title;
    QString activityType;
    std::function<void(const QImage &image, const QString &text, std::function<void(bool completed)> done)> perform;
    // Used instead of `perform` when set: carries out the activity with the
    // subject and text meant for it (an item provider's, or no subject and
    // the sheet's text).
    std::function<void(const QString &subject, const QString &text, std::function<void(bool completed)> done)>
        performMessage;
};

// Gives the sheet its text when a screen shares a record rather than a
// fixed text: asked for the subject and the text of the activity the user
// chose, once it is chosen, so each activity may get its own.
class ActivityItemProvider
{
public:
    virtual ~ActivityItemProvider() = default;
    // The text that stands for the item before an activity is chosen.
    virtual QString placeholderItem() const = 0;
    virtual QString itemForActivityType(const QString &activityType) const = 0;
    virtual QString subjectForActivityType(const QString &activityType) const
    {
        Q_UNUSED(activityType);
        return QString();
    }
};

// "Save Image" is offered only with a picture; the added activities follow
// the sheet's own, before "Cancel". Nothing is shown, and the completion is
// never called, when there is neither a picture nor a text.
void show(const QImage &image, const QString &text, Completion completion,
          const QList<ShareActivity> &activities = {});
// The sheet for an item provider: "Copy" puts the provider's text for the
// copy activity on the clipboard; each added activity gets the subject and
// text the provider gives for its type. Nothing is shown, and the
// completion is never called, without a provider or with an empty
// placeholder.
void showItems(const std::shared_ptr<ActivityItemProvider> &provider, Completion completion,
               const QList<ShareActivity> &activities = {});

// The social-network post activity every sheet offers after its added
// activities; none (the desktop's state) offers nothing. Tests install fakes.
void setSocialPostActivity(const std::optional<ShareActivity> &activity);

// Where pictures are saved: the user's Pictures folder (made when missing).
QString saveFolder();
// Writes the picture into the folder as "Kova <date and time>.png" (a
// number added when that name is taken), mode 0600. Empty when it fails.
QString saveImage(const QImage &image);

} // namespace SystemShareSheet

} // namespace platform::ui
