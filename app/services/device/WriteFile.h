#pragma once

#include <QString>

// The debug trace file "testfile.text" in the Documents folder. Tracing
// itself is switched off (writefile does nothing); the screens that show the
// file's content on the console or empty it still call in. Main thread only.
class WriteFile
{
public:
    static void writefile(const QString &text);
    // Writes the file's whole text to the console; nothing when unreadable.
    static void putfile();
    // Empties the file; the console says "success" or "failed".
    static bool resetfile();

    static QString path();
};
