#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The container a route point file travels in to and from the web service:
//   0  "QRWF"            16 reserved (0)
//   4  version 0x10000   20 payload length
//   8  total length      24 eight zero bytes
//   12 header length 32  32 payload, then the MD5 of everything before it
// All integers are 32-bit little-endian.
class RouteGPSDataSyncHelper
{
public:
    static constexpr int kHeaderLength = 32;
    static constexpr int kDigestLength = 16;
    static constexpr quint32 kVersion = 0x00010000;

    // The container around the whole file; nothing for an empty path, a
    // missing or unreadable file or an empty file.
    static std::optional<QByteArray> composeGPSSyncDataForFile(const QString &path);
    static std::optional<QByteArray> composeGPSSyncData(const QByteArray &payload);

    // The route point file inside received bytes. Received bytes are outside
    // input: a container is accepted only when its lengths agree with each
    // other and with the data's size and its digest matches. Bytes that do not
    // start with the magic are a bare route point file and are taken whole;
    // anything shorter than the magic is refused.
    static std::optional<QByteArray> payloadFromCloudData(const QByteArray &data);

    // Writes the payload of the received bytes as the whole content of the
    // file (owner-only). False, and the file untouched, when the data is
    // refused or the write fails.
    static bool parseGPSDataFromCloudData(const QByteArray &data, const QString &path);

    // MD5 (RFC 1321), 16 bytes.
    static QByteArray MD5ForData(const QByteArray &data);
};
