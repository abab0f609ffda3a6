/*
 * Loads the running plan and the app texts from packaged property lists and answers text lookups
 * from the resulting dictionary.
 */
#include "app/services/plan/AppData.h"

#include "app/services/plan/PlanFileValues.h"

#include "platform/codec/PropertyList.h"
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QLocale>

#include <utility>

const QString AppData::kWorkoutDataResource = QStringLiteral("assets/data/workoutData");
const QString AppData::kAppTextsResource = QStringLiteral("assets/data/appData-5k");

namespace {

QVariantMap loadAppTexts()
{
    const QString path = platform::Bundle::main().pathForResource(AppData::kAppTextsResource, QStringLiteral("plist"));
    QFile file(path);
    // A missing path, a file that won't open and, below, a failed parse all end in an empty map.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QVariant> root = platform::PropertyList::parse(file.readAll());
    return root ? PlanFileValues::dictionaryValue(*root) : QVariantMap();
}

} // namespace

AppData::AppData()
    : AppData(WorkoutData::initWithFile(kWorkoutDataResource), loadAppTexts())
{
}

// A null plan is replaced by an empty one here; setWorkoutData makes no such replacement.
AppData::AppData(std::shared_ptr<WorkoutData> workoutData, const QVariantMap &appTexts)
    : m_workoutData(workoutData ? std::move(workoutData) : std::make_shared<WorkoutData>())
    , m_appDataDictionary(appTexts)
{
}

QString AppData::valueForKey(const QString &key) const
{
    return PlanFileValues::stringValue(m_appDataDictionary.value(key));
}

bool AppData::isMetric()
{
    // Qt has separate values for the US and UK imperial systems, so both count as not metric.
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}
