#pragma once

#include <QImage>
#include <QString>

#include <QList>

#include <functional>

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
};

// "Save Image" is offered only with a picture; the added activities follow
// the sheet's own, before "Cancel". Nothing is shown, and the completion is
// never called, when there is neither a picture nor a text.
void show(const QImage &image, const QString &text, Completion completion,
          const QList<ShareActivity> &activities = {});

// Where pictures are saved: the user's Pictures folder (made when missing).
QString saveFolder();
// Writes the picture into the folder as "Kova <date and time>.png" (a
// number added when that name is taken), mode 0600. Empty when it fails.
QString saveImage(const QImage &image);

} // namespace SystemShareSheet

} // namespace platform::ui
