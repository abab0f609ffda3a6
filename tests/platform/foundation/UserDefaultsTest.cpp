/*
 * Checks a preferences store backed by a property list file: values are mostly written through one
 * instance and read back through another opened on the same path, so what is compared has been
 * through the disk. The fixture gives each test an empty temporary folder. Besides round trips,
 * the tests cover conversions between types, absent and refused values, damaged or unwritable
 * files, and writers on several threads.
 */
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::UserDefaults;

namespace {

class UserDefaultsTest : public testing::Test
{
protected:
    // The Preferences folder does not exist at first, so the store has to create it on its first
    // write.
    QString path() const { return dir.filePath(QStringLiteral("Preferences/test.plist")); }
    std::unique_ptr<UserDefaults> open() const { return std::make_unique<UserDefaults>(path()); }

    QTemporaryDir dir;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesReopening)
{
    // The 123 ms at the end make the test fail if dates are stored in whole seconds.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'234'567'890'123, Qt::UTC);
    const QVariantMap dict{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}};
    const QVariantList list{1, QStringLiteral("two"), 3.5};
    {
        // The inner block destroys this instance before the file is opened again, so nothing below
        // can come from its memory.
        auto defaults = open();
        defaults->setBool(true, QStringLiteral("bool"));
        defaults->setInteger(-42, QStringLiteral("integer"));
        defaults->setFloat(70.5f, QStringLiteral("float"));
        // 0.1 has no exact binary form, so the exact comparison below needs the file to keep full
        // double precision; 70.5 is exact even as a float.
        defaults->setDouble(0.1, QStringLiteral("double"));
        defaults->setObject(QStringLiteral("héllo"), QStringLiteral("string"));
        defaults->setObject(date, QStringLiteral("date"));
        // The explicit length is needed because the first byte is NUL and would otherwise end the
        // string.
        defaults->setObject(QByteArray("\0\1\2", 3), QStringLiteral("data"));
        defaults->setObject(list, QStringLiteral("array"));
        defaults->setObject(dict, QStringLiteral("dictionary"));
    }
    auto defaults = open();
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("bool")));
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("integer")), -42);
    EXPECT_EQ(defaults->floatForKey(QStringLiteral("float")), 70.5f);
    EXPECT_EQ(defaults->doubleForKey(QStringLiteral("double")), 0.1);
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("string")), QStringLiteral("héllo"));
    EXPECT_EQ(defaults->dateForKey(QStringLiteral("date")), date);
    EXPECT_EQ(defaults->dataForKey(QStringLiteral("data")), QByteArray("\0\1\2", 3));
    EXPECT_EQ(defaults->arrayForKey(QStringLiteral("array")), list);
    EXPECT_EQ(defaults->dictionaryForKey(QStringLiteral("dictionary")), dict);
    // QFile permission flags use one hex digit per class, so 0x0077 covers every group and other
    // bit.
    EXPECT_EQ(QFile::permissions(path()) & 0x0077, 0) << "only the owner may read preferences";
}

TEST_F(UserDefaultsTest, AbsentKeysReadAsEmptyValues)
{
    auto defaults = open();
    const QString key = QStringLiteral("missing");
    EXPECT_FALSE(defaults->objectForKey(key).isValid());
    EXPECT_FALSE(defaults->hasObjectForKey(key));
    EXPECT_FALSE(defaults->boolForKey(key));
    EXPECT_EQ(defaults->integerForKey(key), 0);
    EXPECT_EQ(defaults->doubleForKey(key), 0.0);
    // isNull() is stricter than isEmpty(): an absent string must stay distinct from a stored empty
    // one.
    EXPECT_TRUE(defaults->stringForKey(key).isNull());
    EXPECT_FALSE(defaults->dateForKey(key).isValid());
    EXPECT_TRUE(defaults->arrayForKey(key).isEmpty());
}

// One stored value and what each typed getter must make of it.
struct Conversion
{
    const char *name;
    QVariant stored;
    bool asBool;
    qint64 asInteger;
    double asDouble;
    QString asString;
};

class UserDefaultsConversionTest : public UserDefaultsTest, public testing::WithParamInterface<Conversion>
{
};

TEST_P(UserDefaultsConversionTest, TypedGettersConvert)
{
    const Conversion &c = GetParam();
    auto defaults = open();
    ASSERT_TRUE(defaults->setObject(c.stored, QStringLiteral("k")));
    EXPECT_EQ(defaults->boolForKey(QStringLiteral("k")), c.asBool);
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("k")), c.asInteger);
    EXPECT_EQ(defaults->doubleForKey(QStringLiteral("k")), c.asDouble);
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("k")), c.asString);
}

// The getters do not agree on what a value means: "YES" is true as a bool but 0 as a number, while
// "12" converts both ways. 2.75 reads as the integer 2, so fractions are cut off and not rounded
// to 3. Byte data converts to nothing, even when its bytes spell a digit.
INSTANTIATE_TEST_SUITE_P(
    Values, UserDefaultsConversionTest,
    testing::Values(Conversion{"BoolTrue", true, true, 1, 1.0, QString()},
                    Conversion{"Integer", 7, true, 7, 7.0, QStringLiteral("7")},
                    Conversion{"Zero", 0, false, 0, 0.0, QStringLiteral("0")},
                    Conversion{"Double", 2.75, true, 2, 2.75, QStringLiteral("2.75")},
                    Conversion{"TextYes", QStringLiteral("YES"), true, 0, 0.0, QStringLiteral("YES")},
                    Conversion{"TextNumber", QStringLiteral("12"), true, 12, 12.0, QStringLiteral("12")},
                    Conversion{"TextWord", QStringLiteral("nope"), false, 0, 0.0, QStringLiteral("nope")},
                    Conversion{"Data", QByteArray("1"), false, 0, 0.0, QString()}),
    [](const testing::TestParamInfo<Conversion> &info) { return std::string(info.param.name); });

TEST_F(UserDefaultsTest, RemovingAndNilAreTheSame)
{
    auto defaults = open();
    defaults->setInteger(5, QStringLiteral("a"));
    defaults->setInteger(6, QStringLiteral("b"));
    defaults->removeObjectForKey(QStringLiteral("a"));
    // An invalid QVariant acts as nil and deletes the key instead of storing an empty value.
    defaults->setObject(QVariant(), QStringLiteral("b"));
    // The new instance is built before the assignment destroys the old one, so both changes must
    // already be in the file when the setters return.
    defaults = open();
    EXPECT_TRUE(defaults->dictionaryRepresentation().isEmpty());
}

TEST_F(UserDefaultsTest, ValueWithoutPropertyListFormIsRefused)
{
    auto defaults = open();
    defaults->setInteger(1, QStringLiteral("k"));
    // QPointF has no property list form. The refusal must leave the earlier value 1 in place, not
    // clear the key.
    EXPECT_FALSE(defaults->setObject(QVariant::fromValue(QPointF(1, 2)), QStringLiteral("k")));
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("k")), 1);
}

TEST_F(UserDefaultsTest, UnreadableFileStartsEmptyAndIsReplacedOnWrite)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Preferences")));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();

    auto defaults = open();
    EXPECT_TRUE(defaults->dictionaryRepresentation().isEmpty());
    defaults->setBool(true, QStringLiteral("k"));
    // The first instance is still alive and synchronize() was never called, so the setter itself
    // must have written the file.
    EXPECT_TRUE(open()->boolForKey(QStringLiteral("k")));
}

TEST_F(UserDefaultsTest, FailedWriteIsReportedBySynchronize)
{
    // A folder where the file should be makes every write fail.
    QDir().mkpath(path());
    auto defaults = open();
    defaults->setBool(true, QStringLiteral("k"));
    // The value stays readable in memory although its write failed, and it stays pending until a
    // later write succeeds.
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("k")));
    EXPECT_FALSE(defaults->synchronize());
    QDir(path()).removeRecursively();
    EXPECT_TRUE(defaults->synchronize()) << "synchronize retries the pending write";
    EXPECT_TRUE(open()->boolForKey(QStringLiteral("k")));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    auto defaults = open();
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 50;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; defaults is
        // shared by reference on purpose.
        threads.emplace_back(QThread::create([&defaults, t] {
            for (int i = 0; i < kKeysEach; ++i)
                defaults->setInteger(i, QStringLiteral("t%1_%2").arg(t).arg(i));
        }));
        threads.back()->start();
    }
    // Every thread must end before the file is counted and before the vector goes, since
    // destroying a running QThread aborts the program.
    for (auto &thread : threads)
        thread->wait();
    // The keys run from t0_0 to t3_49 and never repeat, so a lost update shows as fewer than 4 *
    // 50 = 200 entries.
    EXPECT_EQ(open()->dictionaryRepresentation().size(), kThreads * kKeysEach);
}

} // namespace
