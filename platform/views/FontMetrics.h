#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <limits>

namespace platform::ui {

// The app's system font: DejaVu Sans shipped in the app package
// (resources/fonts), so text measures the same on every machine. Sizes are
// in points, one point being one logical pixel as in the design.
class BundledFont
{
public:
    // Loads the bundled faces on first use (main thread). False when the
    // files are missing or unreadable; fonts then fall back to Qt's default.
    static bool load();
    static QString family();

    // The system font of `size` points. Light and medium weights have no
    // face of their own and use the nearest bundled face.
    static QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(double size) { return systemFont(size, QFont::Bold); }
};

// Text measurement with design (unhinted) metrics, in points.
class FontMetrics
{
public:
    static constexpr double kUnlimited = std::numeric_limits<double>::max();

    // Advance width of a single line of text.
    static double widthOfText(const QString &text, const QFont &font);
    // Height of one line (ascent + descent) and the default line spacing.
    static double lineHeight(const QFont &font);
    // The size text takes wrapped at word boundaries within `maxWidth`
    // (explicit newlines break lines too), as a label measures it.
    static QSizeF sizeOfText(const QString &text, const QFont &font, double maxWidth = kUnlimited);
};

} // namespace platform::ui
