/*
 * Keeps the push token in a function-local static, empty at first, and passes each new value on to
 * the current authorization provider.
 */
#include "app/services/network/PushToken.h"

#include "app/services/network/AuthorizationProvider.h"

namespace PushToken {

namespace {
QString &stored()
{
    static QString token;
    return token;
}
} // namespace

QString deviceToken()
{
    return stored();
}

void setDeviceToken(const QString &token)
{
    stored() = token;
    AuthorizationProvider::current()->setPushToken(token);
}

} // namespace PushToken
