#pragma once

#include "app/services/network/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace kova::test {

// Remembers the addresses it was asked to open, and opens nothing.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool openURL(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

} // namespace kova::test
