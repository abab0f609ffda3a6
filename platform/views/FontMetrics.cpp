#include "platform/views/FontMetrics.h"

#include "platform/foundation/Bundle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace platform::ui {

namespace {

QMutex g_mutex;
bool g_attempted = false;
QString g_family;

constexpr const char *kFaceFiles[] = {"DejaVuSans", "DejaVuSans-Bold"};

// Qt turns point sizes into pixels with the screen's logical DPI; the design
// wants one point per pixel, so the size is converted back.
double qtPointSizeFor(double designPoints)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return designPoints * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QTextOption designOption()
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    return option;
}

} // namespace

bool BundledFont::load()
{
    QMutexLocker lock(&g_mutex);
    if (g_attempted)
        return !g_family.isEmpty();
    g_attempted = true;
    for (const char *face : kFaceFiles) {
        const QString path = Bundle::main().pathForResource(QString::fromLatin1(face), QStringLiteral("ttf"),
                                                            QStringLiteral("fonts"));
        if (path.isEmpty())
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty() && g_family.isEmpty())
            g_family = families.first();
    }
    return !g_family.isEmpty();
}

QString BundledFont::family()
{
    load();
    QMutexLocker lock(&g_mutex);
    return g_family;
}

QFont BundledFont::systemFont(double size, QFont::Weight weight)
{
    const QString name = family();
    QFont font = name.isEmpty() ? QFont() : QFont(name);
    // No substitution from other families and no hinting: metrics come from
    // the bundled file alone.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setPointSizeF(qtPointSizeFor(size > 0 ? size : 12.0));
    font.setWeight(weight);
    return font;
}

double FontMetrics::widthOfText(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text, designOption());
}

double FontMetrics::lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

QSizeF FontMetrics::sizeOfText(const QString &text, const QFont &font, double maxWidth)
{
    if (text.isEmpty())
        return {0.0, 0.0};
    QString normalized = text;
    normalized.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option = designOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(normalized, font);
    layout.setTextOption(option);
    layout.beginLayout();
    // Every line is one font line high, as a label stacks them.
    const double lineHeight = FontMetrics::lineHeight(font);
    double height = 0.0, width = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Qt keeps layout widths in 26.6 fixed point; "unlimited" must stay in range.
        line.setLineWidth(std::min(maxWidth, 1.0e6));
        line.setPosition(QPointF(0.0, height));
        height += lineHeight;
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    // Labels round their measured size up to whole points.
    return {std::ceil(width), std::ceil(height)};
}

} // namespace platform::ui
