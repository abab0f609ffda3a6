// The media the shipped trainers name must all be in the app package, as
// files of the kind the player expects: every voice clip, video, texture and
// skin image, the background loop and the picture behind the video key.
#include "app/services/coaching/TrainerClipOutput.h"
#include "app/services/coaching/TrainerContentTypes.h"
#include "app/services/coaching/TrainerManager.h"

#include "platform/foundation/Bundle.h"

#include "tests/support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Collects the names the trainer registers with the audio engine.
class RecordingClipOutput : public TrainerClipOutput
{
public:
    // Reports success for every name, so the trainer sees no failed registration. Names are kept
    // in call order, duplicates included.
    bool addSoundWithName(const QString &name, int) override
    {
        names << name;
        return true;
    }
    QStringList names;
};

// Returns fewer bytes for a short file and none when it cannot be opened, so the format checks
// below answer false in both cases without a separate error path.
QByteArray head(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// An MPEG audio frame header or a leading ID3 tag.
bool looksLikeMp3(const QString &path)
{
    const QByteArray bytes = head(path, 3);
    if (bytes.startsWith("ID3"))
        return true;
    // A frame header starts with eleven set bits: all of the first byte and the top three of the
    // second. FF FB passes, since FB & E0 is E0; FF 1B fails, since 1B & E0 is 0. The casts matter
    // where char is signed, because 0xFF would otherwise compare as -1.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

bool looksLikeMp4(const QString &path)
{
    // The first four bytes of an MP4 hold the size of the first box and the next four its type, so
    // the size is skipped.
    return head(path, 8).mid(4) == "ftyp";
}

// The tests take an empty path to mean that the package has no such file.
QString resource(const QString &name, const QString &type)
{
    return platform::Bundle::main().pathForResource(name, type);
}

// Every clip name a trainer can hand to the audio engine: the registered
// lists and start clips, and the bio, end and away clips it plays directly.
QStringList clipNames(const TrainerData &trainer)
{
    RecordingClipOutput output;
    // Lets the trainer do its own registration, so this list follows whatever it registers without
    // repeating the rules here.
    trainer.registerAudioClips(output);
    QStringList names = output.names;
    if (trainer.getBioClip())
        names << trainer.getBioClip()->sfxName();
    // The braces hold the four lists for the whole loop, which needs them all to be of one type.
    for (const auto &list : {trainer.workoutEndTrainerClip(), trainer.shortAwayTrainerClip(),
                             trainer.mediumAwayTrainerClip(), trainer.longAwayTrainerClip()}) {
        for (const auto &clip : list)
            names << clip->sfxName();
    }
    return names;
}

QStringList videoNames(const TrainerData &trainer)
{
    QStringList names;
    for (const auto &list : {trainer.videoGetReady(), trainer.videoIntroduction(), trainer.videoEncourage(),
                             trainer.videoHalfway(), trainer.videoComplete()}) {
        // A trainer without one of these lists simply adds no names; the null check keeps that
        // from being a crash.
        if (list)
            names << list->videoList();
    }
    return names;
}

struct TrainerCase
{
    std::int32_t type;
    const char *label;
};

// GoogleTest finds this through the namespace of TrainerCase, so it has to stay beside the struct.
// Failure output then shows the label instead of the raw bytes.
void PrintTo(const TrainerCase &trainerCase, std::ostream *os)
{
    *os << trainerCase.label;
}

class TrainerMediaTest : public testing::TestWithParam<TrainerCase>
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        // Replaces any bundle path set earlier in the same process, so the files are not looked up
        // in another test's folder.
        platform::Bundle::setMainBundlePath({});
        m_trainer = m_manager.trainerWithType(GetParam().type);
        // A fatal failure in SetUp skips the test body, which is why the tests can dereference
        // m_trainer unchecked.
        ASSERT_NE(m_trainer, nullptr);
    }

    // Built with the fixture, so before SetUp runs; the tests here use it only to look up the
    // trainer.
    TrainerManager m_manager;
    TrainerManager::TrainerPtr m_trainer;
};

TEST_P(TrainerMediaTest, EveryClipIsAnMp3InThePackage)
{
    const QStringList names = clipNames(*m_trainer);
    // Without this, an empty list would let the loop pass with nothing checked.
    ASSERT_FALSE(names.isEmpty()) << "the trainer file names no clips";
    for (const QString &name : names) {
        const QString path = resource(name, QStringLiteral("mp3"));
        // A missing file ends the test for this trainer, while a file of the wrong kind is
        // reported and the loop goes on.
        ASSERT_FALSE(path.isEmpty()) << "no clip file for " << name.toStdString();
        EXPECT_TRUE(looksLikeMp3(path)) << path.toStdString();
    }
}

TEST_P(TrainerMediaTest, EveryVideoIsAnMp4InThePackage)
{
    const QStringList names = videoNames(*m_trainer);
    ASSERT_FALSE(names.isEmpty()) << "the trainer file names no videos";
    for (const QString &name : names) {
        const QString path = resource(name, QStringLiteral("mp4"));
        ASSERT_FALSE(path.isEmpty()) << "no video file for " << name.toStdString();
        EXPECT_TRUE(looksLikeMp4(path)) << path.toStdString();
    }
    // Every video type the screens ask for yields a playable URL.
    for (std::int32_t type = 0; type < TrainerContentTypes::kVideoTypeCount; ++type) {
        const QUrl url = m_trainer->videoUrlWithType(type);
        // Must hold before the next line, since toLocalFile() gives an empty string for a URL that
        // is not a local file.
        ASSERT_TRUE(url.isLocalFile()) << "video type " << type;
        EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    }
}

TEST_P(TrainerMediaTest, EveryTextureAndSkinImageLoads)
{
    int textures = 0;
    for (std::int32_t type = 0; type < TrainerContentTypes::kTextureTypeCount; ++type) {
        const QString name = m_trainer->getTexByType(type);
        // An empty name is a type without a picture, such as 6 and 9 for the shipped trainers. The
        // counter makes sure that not every type was skipped this way.
        if (name.isEmpty())
            continue;
        ++textures;
        const QString path = resource(name, QStringLiteral("png"));
        ASSERT_FALSE(path.isEmpty()) << "no image file for " << name.toStdString();
        // QImage is null both for an unreadable file and for data it cannot decode, so this checks
        // the content and not just that the file exists.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    EXPECT_GT(textures, 0) << "the trainer file names no textures";

    EXPECT_FALSE(m_trainer->backgroundTopImage().isNull()) << m_trainer->backgroundTopImageName().toStdString();
    EXPECT_FALSE(m_trainer->backgroundBottomImage().isNull()) << m_trainer->backgroundBottomImageName().toStdString();
    EXPECT_FALSE(m_trainer->trainerImage().isNull()) << m_trainer->trainerImageName().toStdString();
    EXPECT_FALSE(m_trainer->settingTrainerImage().isNull()) << m_trainer->settingTrainerImageName().toStdString();
    EXPECT_FALSE(m_trainer->trainerWorkoutImage().isNull()) << m_trainer->trainerWorkoutImageName().toStdString();
}

// Each case runs all three tests above, 15 in total. A further trainer needs its own line here,
// with a label that is valid in a test name.
INSTANTIATE_TEST_SUITE_P(ShippedTrainers, TrainerMediaTest,
                         testing::Values(TrainerCase{0, "Maribel"}, TrainerCase{1, "Prancehorn"},
                                         TrainerCase{2, "SargeGranitt"}, TrainerCase{3, "RotbertGrave"},
                                         TrainerCase{4, "Tessaly"}),
                         [](const testing::TestParamInfo<TrainerCase> &info) { return info.param.label; });

TEST(PackageMediaTest, WorkoutLoopIsAnMp3)
{
    // This test has no fixture, so it sets the bundle path itself before the first lookup.
    platform::Bundle::setMainBundlePath({});
    const QString path = resource(QStringLiteral("workout_music"), QStringLiteral("mp3"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(looksLikeMp3(path));
}

// The second input of the video key: where the green was, nothing may show.
TEST(PackageMediaTest, TransparentPictureIsFullyTransparent)
{
    platform::Bundle::setMainBundlePath({});
    const QString path = resource(QStringLiteral("transparent"), QStringLiteral("png"));
    ASSERT_FALSE(path.isEmpty());
    // Converting a null image gives a null image, so the one check after it also catches a failed
    // load. The fixed format gives every pixel an alpha channel to read, whatever the file stores.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << "at " << x << "," << y;
    }
}

} // namespace
