#pragma once

#include <QString>

// Where a share can go, as the sheet numbers them (there is no 3).
enum DXSharePlatformNumber : unsigned {
    DXSharePlatformCommunity = 1,
    DXSharePlatformFacebook = 2,
    DXSharePlatformMail = 4,
};

// One platform of the share sheet: its name (the button's title and the key
// of the icon table), the icon image names for the normal and highlighted
// button, and its number.
struct DXSharePlatform
{
    QString iconStateNormal;
    QString iconStateHighlighted;
    QString name;
    unsigned sharePlatform = 0;
};
