#pragma once

#include <QByteArray>

namespace platform::PropertyList {

// libplist 2.2 cannot be handed just any bytes: it parses and frees nested
// containers recursively, so a document a few hundred thousand levels deep
// overflows the stack, and it aborts on a binary dictionary key holding a NUL
// character. These checks look at the raw bytes first and answer false for
// such documents (and, for binary, for any whose structure is unusable), so
// that they are refused instead of taking the process down.
bool xmlSafeToParse(const QByteArray &bytes, int maxDepth);
bool binarySafeToParse(const QByteArray &bytes, int maxDepth);

} // namespace platform::PropertyList
