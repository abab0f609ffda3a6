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
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    const QDir folder(saveFolder());
    const QDateTime now = platform::Clock::current().currentDateTime();
    const QString stem = QStringLiteral("Kova %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    QString path = folder.filePath(stem + QStringLiteral(".png"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 %2.png").arg(stem).arg(n));
    return FileProtection::writeFile(path, png) ? path : QString();
}

void show(const QImage &image, const QString &text, Completion completion, const QList<ShareActivity> &activities)
{
    if (image.isNull() && text.isEmpty())
        return;
    auto finish = std::make_shared<Completion>(std::move(completion));
    const auto report = [finish](ShareSheetResult result) {
        if (*finish)
            (*finish)(result);
    };
    auto *alert = new AlertController(QStringLiteral("Share"), QString());
    alert->addAction({kCopyTitle, AlertActionStyle::Default, [report, image, text] {
                          auto *data = new QMimeData;
                          if (!image.isNull())
                              data->setImageData(image);
                          if (!text.isEmpty())
                              data->setText(text);
                          QGuiApplication::clipboard()->setMimeData(data);
                          report({kActivityCopy, true, {}});
                      }});
    if (!image.isNull()) {
        alert->addAction({kSaveTitle, AlertActionStyle::Default, [report, image] {
                              const QString path = saveImage(image);
                              report({kActivitySaveImage, !path.isEmpty(), path});
                          }});
    }
    for (const ShareActivity &activity : activities) {
        if (!activity.perform)
            continue;
        alert->addAction({activity.title, AlertActionStyle::Default, [report, activity, image, text] {
                              activity.perform(image, text, [report, type = activity.activityType](bool completed) {
                                  report({type, completed, {}});
                              });
                          }});
    }
    alert->addAction({kCancelTitle, AlertActionStyle::Cancel, [report] { report({}); }});
    alert->show();
}

} // namespace platform::ui::SystemShareSheet
