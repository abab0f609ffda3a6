#include "app/services/history/RouteGPSDataSyncHelper.h"

#include "platform/foundation/AppFolders.h"

#include <QFile>
#include <QtEndian>

#include <openssl/evp.h>

#include <limits>

namespace {

constexpr char kMagic[] = "QRWF";
constexpr int kMagicLength = 4;

void appendUInt32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

quint32 uint32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

QByteArray RouteGPSDataSyncHelper::MD5ForData(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_md5(), nullptr) != 1
        || length != kDigestLength)
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

std::optional<QByteArray> RouteGPSDataSyncHelper::composeGPSSyncData(const QByteArray &payload)
{
    constexpr qint64 kOverhead = kHeaderLength + kDigestLength;
    if (payload.isEmpty() || payload.size() > qint64(std::numeric_limits<quint32>::max()) - kOverhead)
        return std::nullopt;
    const quint32 payloadLength = quint32(payload.size());
    QByteArray container;
    container.reserve(payload.size() + kOverhead);
    container.append(kMagic, kMagicLength);
    appendUInt32(container, kVersion);
    appendUInt32(container, quint32(payloadLength + kOverhead));
    appendUInt32(container, kHeaderLength);
    appendUInt32(container, 0);   // reserved
    appendUInt32(container, payloadLength);
    container.append(8, '\0');
    container.append(payload);
    const QByteArray digest = MD5ForData(container);
    if (digest.size() != kDigestLength)
        return std::nullopt;
    container.append(digest);
    return container;
}

std::optional<QByteArray> RouteGPSDataSyncHelper::composeGPSSyncDataForFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return composeGPSSyncData(file.readAll());
}

std::optional<QByteArray> RouteGPSDataSyncHelper::payloadFromCloudData(const QByteArray &data)
{
    if (data.size() < kMagicLength)
        return std::nullopt;
    if (!data.startsWith(QByteArrayView(kMagic, kMagicLength)))
        return data;   // a bare route point file

    const qint64 size = data.size();
    if (size < kHeaderLength + kDigestLength)
        return std::nullopt;
    const quint32 version = uint32At(data, 4);
    const quint64 totalLength = uint32At(data, 8);
    const quint64 headerLength = uint32At(data, 12);
    const quint64 reserved = uint32At(data, 16);
    const quint64 payloadLength = uint32At(data, 20);
    // 64-bit sums of 32-bit fields cannot overflow.
    if (version != kVersion || headerLength != quint64(kHeaderLength) || reserved != 0
        || totalLength != quint64(size)
        || totalLength != headerLength + reserved + payloadLength + kDigestLength
        || quint64(kHeaderLength) + payloadLength + kDigestLength != quint64(size))
        return std::nullopt;
    const QByteArray digest = MD5ForData(data.first(size - kDigestLength));
    if (digest.size() != kDigestLength || digest != data.last(kDigestLength))
        return std::nullopt;
    return data.mid(kHeaderLength, qsizetype(payloadLength));
}

bool RouteGPSDataSyncHelper::parseGPSDataFromCloudData(const QByteArray &data, const QString &path)
{
    const auto payload = payloadFromCloudData(data);
    if (!payload || path.isEmpty())
        return false;
    return platform::FileProtection::writeFile(path, *payload);
}
