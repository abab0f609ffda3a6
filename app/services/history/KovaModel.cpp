#include "app/services/history/KovaModel.h"

#include "app/services/history/BadgeRecord.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/Logging.h"

namespace KovaModel {

namespace {

template <class Record>
void add(platform::ObjectModel &model)
{
    model.addEntity(Record::entityDescription(), [] { return std::make_shared<Record>(); });
}

// How the stored layout changed from each earlier version to the next. A
// store of an older version runs the steps from its version on, all in one
// transaction, when it opens. When a record's attribute list changes, raise
// kVersion and add the step from the version before, e.g. for version 2:
//   model.addMigrationStep({1, {platform::ModelChange::addAttribute(
//       QStringLiteral("WorkoutLogRecord"), {QStringLiteral("cadence"), platform::AttributeType::Int32})}});
// Entity and attribute names are as stored at the step's version.
void addMigrationSteps(platform::ObjectModel &model)
{
    (void)model; // version 1 is the first layout: nothing leads up to it
}

std::shared_ptr<const platform::ObjectModel> build()
{
    auto model = std::make_shared<platform::ObjectModel>(kVersion);
    add<WorkoutLogRecord>(*model);
    add<ExerciseLogRecord>(*model);
    add<PauseEventRecord>(*model);
    add<GpsRouteDataRecord>(*model);
    add<BadgeRecord>(*model);
    addMigrationSteps(*model);
    if (auto error = model->finalize())
        qCCritical(lcPlatform) << error->description; // a fault of the declarations above
    return model;
}

} // namespace

std::shared_ptr<const platform::ObjectModel> model()
{
    static const std::shared_ptr<const platform::ObjectModel> instance = build();
    return instance;
}

} // namespace KovaModel
