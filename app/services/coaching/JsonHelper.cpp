/*
 * Loads a packaged JSON file as raw bytes and leaves the parsing to GpsDataEntity.
 */
#include "app/services/coaching/JsonHelper.h"

#include "app/services/history/GpsDataEntity.h"
#include "platform/foundation/Bundle.h"

#include <QFile>

std::optional<QByteArray> JsonHelper::dataByJsonFileName(const QString &name)
{
    const QString path = platform::Bundle::main().pathForResource(name, QStringLiteral("json"));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // readAll has no way to report a failure itself and may return partial data, so the file's
    // error state is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::shared_ptr<GpsDataEntity> JsonHelper::createGpsDataEntityByJsonData(const QByteArray &data)
{
    return GpsDataEntity::initWithData(data);
}
