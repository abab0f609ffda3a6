#pragma once

#include "platform/archive/ArchivableObject.h"

#include <memory>

// An older archived filter (radius, days, sort, virtual events) under
// "kKovaFilterKey". Nothing in the app reads or writes it today; it keeps
// the stored form readable.
class KovaFilter : public platform::ArchivableObject
{
public:
    static inline const QString kClassName = QStringLiteral("KovaFilter");
    static inline const QString kDefaultsKey = QStringLiteral("kKovaFilterKey");

    qint64 whereType = 3;
    qint64 whenType = 4;
    qint64 sortType = 0;
    bool eventOn = false;

    // The stored filter; a new one when none is stored or it does not read.
    static std::shared_ptr<KovaFilter> filter();
    static void saveFilter(const KovaFilter &filter);

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;
};
