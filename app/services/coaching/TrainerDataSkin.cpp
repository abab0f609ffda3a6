// The skin half of TrainerData: colours, names and images by trainer type.
#include "app/services/coaching/TrainerData.h"

#include "app/base/foundation/ReadableColor.h"

#include "platform/foundation/Bundle.h"

namespace {

struct TrainerSkin
{
    const char *displayName;
    const char *imageKey;
    const char *audioPrefix;
    const char *description;
    QRgb textColor;
    QRgb highlightColor;
    QRgb tabBarColor;
    QRgb navHeaderBackgroundColor;
    QRgb gradient[3];
};

// Indexed by trainer type.
const TrainerSkin kSkins[] = {
    {"Maribel", "maribel", "alum_",
     "She started from zero and finished a 5K, so this Kova Run\u00ae alumna can help you do it too.",
     qRgb(18, 138, 179), qRgb(177, 250, 0), qRgb(0, 49, 81), qRgb(19, 178, 196),
     {qRgb(0, 212, 244), qRgb(88, 230, 121), qRgb(177, 250, 0)}},
    {"Prancehorn", "prancehorn", "pran_",
     "He\u2019s a real party animal! He\u2019ll entertain and encourage you at every mile on your magical journey.",
     qRgb(61, 103, 241), qRgb(115, 245, 226), qRgb(55, 99, 237), qRgb(250, 100, 162),
     {qRgb(255, 165, 230), qRgb(155, 219, 255), qRgb(115, 245, 226)}},
    {"Sarge Granitt", "granitt", "sarge_",
     "He\u2019s as \u201chard Corps\u201d as they come. Follow the training plan, or he\u2019ll make you drop and give him 50.",
     qRgb(52, 98, 35), qRgb(255, 247, 13), qRgb(22, 69, 6), qRgb(141, 194, 61),
     {qRgb(48, 244, 0), qRgb(151, 246, 12), qRgb(255, 247, 13)}},
    {"Rotbert Grave", "rotbert", "zomb_",
     "He\u2019s a fiendish, brain-chasing zombie. He\u2019ll captivate you and keep you motivated, but he might lose a limb along the way.",
     qRgb(173, 55, 0), qRgb(255, 195, 65), qRgb(120, 36, 36), qRgb(235, 124, 77),
     {qRgb(255, 3, 0), qRgb(255, 100, 0), qRgb(255, 195, 65)}},
    {"Tessaly", "tessaly", "gym_",
     "She\u2019s no-nonsense: she won\u2019t be your cheerleader, but she\u2019ll get you moving and across the finish line.",
     qRgb(69, 30, 189), qRgb(255, 22, 227), qRgb(39, 5, 133), qRgb(180, 78, 197),
     {qRgb(38, 50, 255), qRgb(147, 24, 239), qRgb(255, 51, 230)}},
};
constexpr std::int32_t kSkinCount = static_cast<std::int32_t>(std::size(kSkins));

// Trainer types are always 0 to 4; anything else falls back to the first
// trainer so a screen is never left uncoloured.
const TrainerSkin &skinOf(std::int32_t type)
{
    return kSkins[(type >= 0 && type < kSkinCount) ? type : 0];
}

QImage packageImage(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString path = platform::Bundle::main().pathForResource(name, QStringLiteral("png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

// `rgb` itself, or its darker tone (hue kept) on which white reads at
// `ratio`, in whole 8-bit channels as the screen shows it.
QColor readableTone(QRgb rgb, double ratio)
{
    return QColor(ReadableColor::darkenedToRead(QColor::fromRgb(rgb), Qt::white, ratio).rgb());
}

} // namespace

void TrainerData::setType(std::int32_t type)
{
    m_type = type;
    initTrainerSkinConfigurations();
}

void TrainerData::initTrainerSkinConfigurations()
{
    const TrainerSkin &skin = skinOf(m_type);
    m_gradientLocations = {0.0, 0.5, 1.0};
    // The tab titles, 10 pixels high, are white or the highlight on the bar,
    // and on the lighter disc of the middle item: a bright bar is darkened
    // (hue kept) until they read there with room to spare.
    m_tabBarColor = readableTone(skin.tabBarColor, 9.0);
    m_textColor = QColor::fromRgb(skin.textColor);
    m_highlightColor = QColor::fromRgb(skin.highlightColor);
    // White titles, buttons' titles and links on white are drawn in this
    // colour: the brand's tone darkened (hue kept) until white reads on it,
    // with room above 4.5:1 for the thin strokes of 14-pixel titles on it
    // and of small buttons' titles in it on white.
    constexpr double kWhiteTitleContrast = 4.7;
    m_navHeaderBackgroundColor = readableTone(skin.navHeaderBackgroundColor, kWhiteTitleContrast);
    m_controlGradientColors = {QColor::fromRgb(skin.gradient[0]), QColor::fromRgb(skin.gradient[1]),
                               QColor::fromRgb(skin.gradient[2])};
    m_displayName = QString::fromUtf8(skin.displayName);

    const QString key = QString::fromUtf8(skin.imageKey);
    m_backgroundTopImageName = QStringLiteral("trainer_%1_top").arg(key);
    m_backgroundBottomImageName = QStringLiteral("trainer_%1_bottom").arg(key);
    m_trainerImageName = QStringLiteral("trainer_%1").arg(key);
    m_settingTrainerImageName = QStringLiteral("trainer_setting_%1").arg(key);
    m_trainerWorkoutImageName = QStringLiteral("trainer_w_%1").arg(key);
}

QColor TrainerData::colorForTheLineOfReference() const
{
    switch (m_type) {
    case 3: return QColor::fromRgb(255, 199, 199);
    case 4: return QColor::fromRgb(162, 158, 255);
    default: return m_controlGradientColors.value(0);
    }
}

QString TrainerData::getAudioPrefix() const
{
    return QString::fromUtf8(skinOf(m_type).audioPrefix);
}

QString TrainerData::trainerDescription() const
{
    return QString::fromUtf8(skinOf(m_type).description);
}

QImage TrainerData::backgroundBottomImage() const { return packageImage(m_backgroundBottomImageName); }
QImage TrainerData::backgroundTopImage() const { return packageImage(m_backgroundTopImageName); }
QImage TrainerData::trainerImage() const { return packageImage(m_trainerImageName); }
QImage TrainerData::trainerWorkoutImage() const { return packageImage(m_trainerWorkoutImageName); }
QImage TrainerData::settingTrainerImage() const { return packageImage(m_settingTrainerImageName); }
