#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class GpsDataEntity;

class JsonHelper
{
public:
    // The contents of the app-package resource "name.json"; nullopt when
    // there is no such resource or it cannot be read.
    static std::optional<QByteArray> dataByJsonFileName(const QString &name);
    // The route document in `data`; nullptr when it cannot be read as one.
    static std::shared_ptr<GpsDataEntity> createGpsDataEntityByJsonData(const QByteArray &data);
};
