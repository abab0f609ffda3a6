#pragma once

#include <QString>

#include <cstdint>

class Util
{
public:
    // Where needle first occurs in haystack (literal, case-sensitive), or -1
    // when it does not; an empty needle gives -1.
    static std::int32_t locationOfString(const QString &needle, const QString &haystack);
};
