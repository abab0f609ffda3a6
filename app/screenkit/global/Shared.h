#pragma once

#include <QString>

// The edition constants: this build is the 5 km edition. Callers that keep
// resources or addresses for both editions take the sibling edition's when
// isKOVA() is false.
class Shared
{
public:
    static constexpr bool isKOVA() { return true; }
    // The edition's goal distance word.
    static QString string5Kor10K() { return QStringLiteral("5K"); }
    static QString watchAppName() { return QStringLiteral("Kova Run"); }
};
