#pragma once

class QNetworkAccessManager;

namespace platform::NetworkAccess {

// The one QNetworkAccessManager of the process (one connection pool for all
// sessions), made on first use on the main thread and owned by the
// application object. It keeps no cookies (a jar that stores nothing), no
// cache and no credentials, and HSTS is off (no persistent state). Use it on
// the main thread only; nullptr when there is no application object.
QNetworkAccessManager *manager();

} // namespace platform::NetworkAccess
