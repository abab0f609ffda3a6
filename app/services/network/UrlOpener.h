#pragma once

#include <QUrl>

#include <memory>

// Opens a URL outside the app (store pages, web links). The default hands it
// to the desktop; tests install a recording one.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openURL(const QUrl &url) = 0;

    // The process-wide opener (never null); use on the main thread.
    static std::shared_ptr<UrlOpener> current();
    // nullptr restores the desktop default.
    static void setCurrent(std::shared_ptr<UrlOpener> opener);
};
