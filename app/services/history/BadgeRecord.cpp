/*
 * Ties the badge record to its entity in the shared model; the name "BadgeRecord" must match in
 * the description and the fetch request.
 */
#include "app/services/history/BadgeRecord.h"

#include "app/services/history/KovaModel.h"

BadgeRecord::BadgeRecord()
    : platform::ManagedObject(KovaModel::model(), KovaModel::entityIndex<BadgeRecord>())
{
}

platform::EntityDescription BadgeRecord::entityDescription()
{
    return platform::EntityDescription{QStringLiteral("BadgeRecord"), {BADGE_RECORD_ATTRIBUTES(KOVA_RECORD_ATTRIBUTE_DESCRIPTION)}, {}};
}

platform::FetchRequest BadgeRecord::fetchRequest()
{
    return platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("BadgeRecord"));
}
