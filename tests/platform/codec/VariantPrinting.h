#pragma once

#include <QDebug>
#include <QString>
#include <QVariant>

#include <ostream>

// Lets GoogleTest show QVariants in failure messages.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toStdString();
}
