#pragma once

#include <QByteArray>
#include <QString>

namespace quillon::detail {

// One log file opened for appending lines. A missing file is created with
// mode 0600; when `folder` has gone missing since the logger started it is
// created again (0700) first. Symbolic links are not followed. The file is
// closed when the object goes.
class AppendFile
{
public:
    AppendFile(const QString &path, const QString &folder);
    // The same with the path in the file system's encoding already
    // (QFile::encodeName(path)), which a caller writing many lines keeps.
    AppendFile(const QString &path, const QByteArray &encodedPath, const QString &folder);
    ~AppendFile();
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    // False when the file could not be opened or created; openError() is
    // the reason (an errno value).
    bool isOpen() const { return m_fd >= 0; }
    int openError() const { return m_openError; }
    const QString &path() const { return m_path; }
    // Its size when it was opened (0 for a file made just now).
    qint64 size() const { return m_size; }

    // Appends `line` with a single write, so lines of concurrent writers
    // never interleave, then closes the file. On a short write the partial
    // line is cut off again where possible. False, with the reason on the
    // console, unless the whole line was written.
    bool appendAndClose(const QByteArray &line);

private:
    QString m_path;
    int m_fd = -1;
    int m_openError = 0;
    qint64 m_size = 0;
};

} // namespace quillon::detail
