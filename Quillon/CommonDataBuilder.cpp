#include "Quillon/CommonDataBuilder.h"

#include "Quillon/internal/CommonDataTesting.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Bundle.h"

#include <QLocale>

#include <mutex>

namespace quillon {

namespace {

struct CommonData
{
    QString appname;
    QString appversion;
};

// The bundle's value only when it is text; anything else takes the fallback.
QString infoText(const platform::Bundle &bundle, const QString &key, const QString &fallback)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

std::mutex g_mutex;
std::optional<CommonData> g_data;

CommonData commonData()
{
    std::lock_guard lock(g_mutex);
    if (!g_data) {
        const platform::Bundle &bundle = platform::Bundle::main();
        g_data = CommonData{infoText(bundle, QStringLiteral("CFBundleName"), QString()),
                            infoText(bundle, QStringLiteral("CFBundleShortVersionString"),
                                     QStringLiteral("1.0"))};
    }
    return *g_data;
}

} // namespace

QString CommonDataBuilder::appname()
{
    return commonData().appname;
}

QString CommonDataBuilder::appversion()
{
    return commonData().appversion;
}

QString CommonDataBuilder::getCurrentTime(const std::optional<QDateTime> &date)
{
    const QDateTime moment = date ? *date : platform::Clock::current().currentDateTime();
    // The C locale is the fixed POSIX one: Gregorian, ASCII digits, no
    // user settings; "zzz" is Qt's spelling of three-digit milliseconds.
    return QLocale::c().toString(moment.toLocalTime(), u"yyyy-MM-dd'T'HH:mm:ss.zzz");
}

} // namespace quillon

namespace quillon::detail {

void resetCommonDataForTesting()
{
    std::lock_guard lock(g_mutex);
    g_data.reset();
}

} // namespace quillon::detail
