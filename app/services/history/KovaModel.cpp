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

std::shared_ptr<const platform::ObjectModel> build()
{
    auto model = std::make_shared<platform::ObjectModel>(kVersion);
    add<WorkoutLogRecord>(*model);
    add<ExerciseLogRecord>(*model);
    add<PauseEventRecord>(*model);
    add<GpsRouteDataRecord>(*model);
    add<BadgeRecord>(*model);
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
