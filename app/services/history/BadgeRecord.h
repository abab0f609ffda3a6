/*
 * Defines the stored form of an earned badge from a single attribute list. Each entry gives a
 * type, a getter and a setter, and the list is expanded both for the entity description and for
 * the class body. A new attribute therefore belongs in the list, not in either place by hand.
 */
#pragma once

#include "app/services/history/RecordAccessors.h"
#include "platform/store/FetchRequest.h"

// One badge earned by one user; no relationships.
#define BADGE_RECORD_ATTRIBUTES(X)                                                                                     \
    X(Int64, annualCount, setAnnualCount)                                                                              \
    X(String, badgeId, setBadgeId)                                                                                     \
    X(Double, earnDate, setEarnDate)                                                                                   \
    X(String, group, setGroup)                                                                                         \
    X(Bool, isSynced, setIsSynced)                                                                                     \
    X(String, type, setType)                                                                                           \
    X(Int16, weekOfYear, setWeekOfYear)                                                                                \
    X(Int16, year, setYear)                                                                                            \
    X(String, userId, setUserId)

class BadgeRecord : public platform::ManagedObject
{
public:
    // A record of the log database's model, in no context until inserted.
    BadgeRecord();

    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    // The list macro is passed by name, without arguments, so it is not expanded until
    // KOVA_RECORD_ATTRIBUTES applies it to a macro of its own.
    KOVA_RECORD_ATTRIBUTES(BADGE_RECORD_ATTRIBUTES)
};
