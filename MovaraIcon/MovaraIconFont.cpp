#include "MovaraIcon/MovaraIconFont.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtGlobal>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace movaraicon {

namespace {

const QString kFamily = QStringLiteral("MOVARA-Icon");
// The library's own bundle is its compiled-in resources.
const QString kBundle = QStringLiteral(":/MovaraIcon/MovaraIcon.bundle");

std::once_flag g_loadFont;
std::atomic<int> g_registrations{0};

void registerFont()
{
    const QDir bundle(kBundle);
    if (!bundle.exists())
        std::abort(); // the resource bundle is part of the library: no message
    const QString path = bundle.filePath(kFamily + QStringLiteral(".ttf"));
    if (!QFile::exists(path))
        qFatal("Couldn't find font MOVARA-Icon");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Couldn't load data from the font MOVARA-Icon");
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        qFatal("Couldn't load data from the font MOVARA-Icon");
    // The result is not judged here: a font that did not register is caught
    // by the lookup by name that every request makes.
    if (QFontDatabase::addApplicationFontFromData(data) < 0)
        qWarning("MovaraIcon: the font data was refused");
    g_registrations.fetch_add(1);
}

} // namespace

QFont MovaraIconFont::font(double size)
{
    std::call_once(g_loadFont, registerFont);
    if (!QFontDatabase::families().contains(kFamily))
        qFatal("Couldn't create font from data");
    QFont font(kFamily);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

QString MovaraIconFont::familyName()
{
    return kFamily;
}

int MovaraIconFont::registrationCount()
{
    return g_registrations.load();
}

} // namespace movaraicon
