#pragma once

class QByteArray;
class QNetworkAccessManager;

namespace platform::NetworkAccess {

// The one QNetworkAccessManager of the process (one connection pool for all
// sessions), made on first use on the main thread and owned by the
// application object. It keeps no cookies (a jar that stores nothing), no
// cache and no credentials, and HSTS is off (no persistent state). Use it on
// the main thread only; nullptr when there is no application object.
QNetworkAccessManager *manager();

// For a test that holds requests at a service of its own: from now on every
// request a task sends carries the header field `name` with its place in the
// order of sending, counting from 1 again (the connection pool's resend of
// a request repeats its number). An empty name, the default, sends requests
// as they are. No production code calls it. Safe from any thread.
void setSendOrderHeaderForTesting(const QByteArray &name);

} // namespace platform::NetworkAccess
