#pragma once

#include <QImage>
#include <QString>

// What an owner hands to the share sheet: callers set only the picture; the
// sheet keeps the model and reads none of it.
struct DXShareModel
{
    QString title;
    QString descr;
    QImage thumbImage;
    QString url;
};
