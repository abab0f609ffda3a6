/*
 * Loads the plan from a packaged property list into workout objects. initWithFile finds and reads
 * the file, fromPropertyList parses the bytes, and the constructor builds one item per element.
 * Failures on the way are logged and give an empty plan, so the returned pointer is never null and
 * callers can detect trouble only by the count.
 */
#include "app/services/plan/WorkoutData.h"

#include "app/services/plan/PlanFileValues.h"
#include "platform/codec/PropertyList.h"
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPlan, "kova.app.coaching.plan")
} // namespace

WorkoutData::WorkoutData(const QVariantList &workouts)
{
    // A workout that is not a dictionary keeps its place as an empty
    // workout, so that every later workout keeps its index.
    m_workoutItems.reserve(workouts.size());
    for (const QVariant &workout : workouts)
        m_workoutItems.append(std::make_shared<WorkoutItem>(PlanFileValues::dictionaryValue(workout)));
}

std::shared_ptr<WorkoutData> WorkoutData::fromPropertyList(const QByteArray &bytes)
{
    const std::optional<QVariant> root = platform::PropertyList::parse(bytes);
    // An empty list passes this test and gives an empty plan without a warning.
    if (!root || root->typeId() != QMetaType::QVariantList) {
        qCWarning(lcPlan) << "The plan file is not a list of workouts";
        return std::make_shared<WorkoutData>();
    }
    return std::make_shared<WorkoutData>(root->toList());
}

std::shared_ptr<WorkoutData> WorkoutData::initWithFile(const QString &name)
{
    const QString path = platform::Bundle::main().pathForResource(name, QStringLiteral("plist"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlan) << "No plan file" << name;
        return std::make_shared<WorkoutData>();
    }
    return fromPropertyList(file.readAll());
}
