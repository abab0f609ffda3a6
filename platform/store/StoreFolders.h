#pragma once

#include <QString>

namespace platform::StoreFolders {

// The user's documentation folder, Library/Documentation in the app's data
// folder, where the log store lives. Created when missing; a regular file in
// its place is removed first. Empty when the folder cannot be made.
QString documentationDirectory();

} // namespace platform::StoreFolders
