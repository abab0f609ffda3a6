#pragma once

#include <QString>

namespace kova::test {

// The temporary folder that stands in for the user's home during this test
// process; HOME and the XDG folders point inside it.
QString tempHome();

// Empties the app's data folder (documents, library, preferences) so a test
// starts from a fresh install. The user-defaults store is reloaded too.
void resetAppData();

} // namespace kova::test
