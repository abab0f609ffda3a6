/*
 * Builds an alert whose actions share a picture and text, and passes the outcome through one
 * report closure to the caller's completion. show() and showItems() both end in present(); they
 * differ in the function that yields subject and text, which is asked only after the user has
 * picked an action. The one state kept between sheets is the optional social post activity, read
 * while a sheet is being built, so changing it later doesn't alter an open sheet.
 */
#include "platform/ui/SystemShareSheet.h"

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppFolders.h"
#include "platform/views/AlertController.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <memory>
#include <utility>

namespace platform::ui::SystemShareSheet {

QString saveFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral("Pictures"));
    AppFolders::ensureFolder(folder);
    return folder;
}

QString saveImage(const QImage &image)
{
    if (image.isNull())
        return {};
    // Encoded in memory first, so a picture that can't be encoded leaves no file behind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    const QDir folder(saveFolder());
    const QDateTime now = platform::Clock::current().currentDateTime();
    const QString stem = QStringLiteral("Kova %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    QString path = folder.filePath(stem + QStringLiteral(".png"));
    // Numbering starts at 2: of three pictures saved within one second, the first has no number
    // and the others end in " 2" and " 3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 %2.png").arg(stem).arg(n));
    return FileProtection::writeFile(path, png) ? path : QString();
}

namespace {

std::optional<ShareActivity> &socialPostActivity()
{
    static std::optional<ShareActivity> activity;
    return activity;
}

// The text and subject an activity carries out with.
using MessageFor = std::function<std::pair<QString, QString>(const QString &activityType)>;

void addActivity(AlertController *alert, const ShareActivity &activity, const QImage &image,
                 const MessageFor &messageFor, const std::function<void(ShareSheetResult)> &report)
{
    // Without either callback there is nothing to run, so the activity gets no button.
    if (!activity.perform && !activity.performMessage)
        return;
    alert->addAction({activity.title, AlertActionStyle::Default, [report, activity, image, messageFor] {
                          // The activity may answer after this action has returned, so `done` owns
                          // copies of the report closure and the type.
                          auto done = [report, type = activity.activityType](bool completed) {
                              report({type, completed, {}});
                          };
                          const auto [subject, text] = messageFor(activity.activityType);
                          if (activity.performMessage)
                              activity.performMessage(subject, text, done);
                          else
                              activity.perform(image, text, done);
                      }});
}

void present(const QImage &image, const MessageFor &messageFor, Completion completion,
             const QList<ShareActivity> &activities)
{
    // Each action copies `report`; the shared pointer makes all the copies call the same
    // completion object.
    auto finish = std::make_shared<Completion>(std::move(completion));
    const auto report = [finish](ShareSheetResult result) {
        if (*finish)
            (*finish)(result);
    };
    auto *alert = new AlertController(QStringLiteral("Share"), QString());
    alert->addAction({kCopyTitle, AlertActionStyle::Default, [report, image, messageFor] {
                          const QString text = messageFor(kActivityCopy).second;
                          auto *data = new QMimeData;
                          if (!image.isNull())
                              data->setImageData(image);
                          if (!text.isEmpty())
                              data->setText(text);
                          // The clipboard takes ownership of the mime data, so it isn't deleted
                          // here.
                          QGuiApplication::clipboard()->setMimeData(data);
                          report({kActivityCopy, true, {}});
                      }});
    if (!image.isNull()) {
        alert->addAction({kSaveTitle, AlertActionStyle::Default, [report, image] {
                              const QString path = saveImage(image);
                              // A failed save still reports the activity, with `completed` false
                              // and an empty path.
                              report({kActivitySaveImage, !path.isEmpty(), path});
                          }});
    }
    for (const ShareActivity &activity : activities)
        addActivity(alert, activity, image, messageFor, report);
    if (socialPostActivity())
        addActivity(alert, *socialPostActivity(), image, messageFor, report);
    // The default result, with an empty activity type and `completed` false, is what tells the
    // caller of a cancel.
    alert->addAction({kCancelTitle, AlertActionStyle::Cancel, [report] { report({}); }});
    alert->show();
}

} // namespace

void show(const QImage &image, const QString &text, Completion completion, const QList<ShareActivity> &activities)
{
    if (image.isNull() && text.isEmpty())
        return;
    present(image, [text](const QString &) { return std::make_pair(QString(), text); }, std::move(completion),
            activities);
}

void showItems(const std::shared_ptr<ActivityItemProvider> &provider, Completion completion,
               const QList<ShareActivity> &activities)
{
    if (!provider || provider->placeholderItem().isEmpty())
        return;
    // The null picture drops "Save Image" and makes "Copy" set text alone. The closure shares
    // ownership of the provider, which therefore lives as long as the actions that may still ask
    // it.
    present(QImage(),
            [provider](const QString &type) {
                return std::make_pair(provider->subjectForActivityType(type), provider->itemForActivityType(type));
            },
            std::move(completion), activities);
}

void setSocialPostActivity(const std::optional<ShareActivity> &activity)
{
    socialPostActivity() = activity;
}

} // namespace platform::ui::SystemShareSheet
