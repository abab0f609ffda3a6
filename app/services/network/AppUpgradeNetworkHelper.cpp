/*
 * Sends this app's name, version number and platform to the service, and supplies the integer form
 * of versions that the upgrade check compares. The number sent and the one compared come from the
 * same function, so the two agree.
 */
#include "app/services/network/AppUpgradeNetworkHelper.h"

#include "app/services/Global.h"

#include "platform/foundation/Bundle.h"

#include <limits>

void AppUpgradeNetworkHelper::getAppUpgradeInformationSuccess(SuccessBlock success, FailureBlock failure)
{
    const QVariantMap parameters{
        {QStringLiteral("appName"), Global::appName()},
        {QStringLiteral("appVersion"), QString::number(appCurrentVersionNumber())},
        {QStringLiteral("platform"), QStringLiteral("IOS")},
    };
    sendPostRequestByPath(kPath, {}, parameters, std::move(success), std::move(failure));
}

qint32 AppUpgradeNetworkHelper::appCurrentVersionNumber()
{
    return versionNumberForVersionString(platform::Bundle::main().shortVersion());
}

// For example, "2.13.4" gives 2000000 + 13000 + 4 = 2013004, while "2.13" has two parts and gives
// 0.
qint32 AppUpgradeNetworkHelper::versionNumberForVersionString(const QString &version)
{
    const QStringList parts = version.split(u'.');
    if (parts.size() != 3)
        return 0;
    // Unsigned arithmetic wraps without undefined behaviour.
    const quint32 value = quint32(leadingInteger(parts[0])) * 1000000u + quint32(leadingInteger(parts[1])) * 1000u
        + quint32(leadingInteger(parts[2]));
    return qint32(value);
}

qint32 AppUpgradeNetworkHelper::leadingInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // The ASCII test is needed because isDigit() also accepts digits of other scripts, for which
    // subtracting '0' gives no digit value.
    for (; i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128; ++i) {
        value = value * 10 + (trimmed[i].unicode() - u'0');
        // 2147483648 is let through because with a minus sign it is the valid minimum. Stopping at
        // anything larger keeps a long run of digits from overflowing 64 bits; the clamps below
        // then set the limit.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}
