#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class JsonHelper
{
public:
    // The contents of the app-package resource "name.json"; nullopt when
    // there is no such resource or it cannot be read.
    static std::optional<QByteArray> dataByJsonFileName(const QString &name);
};
