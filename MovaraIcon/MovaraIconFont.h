#pragma once

#include <QFont>

namespace movaraicon {

// The icon font "MOVARA-Icon". The first request registers the font from the
// library's own resources, once per process (concurrent first callers wait
// for it). A missing or unreadable font resource is a packaging fault: the
// program stops.
class MovaraIconFont
{
public:
    MovaraIconFont() = delete;

    // The font at `size` points (one point per logical pixel, as the screen
    // layer lays out), with no fallback to other families.
    static QFont font(double size);

    // The family name of the font.
    static QString familyName();

    // How many times this process has registered the font (0 or 1); for
    // tests.
    static int registrationCount();
};

} // namespace movaraicon
