#include "app/base/foundation/DataGlobal.h"

#include <QStringDecoder>

namespace DataGlobal {

std::optional<QString> stringInUTF8Encoding(const QByteArray &data)
{
    // Stateless: a one-shot decode, so a trailing partial sequence is an error
    // rather than state kept for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace DataGlobal
