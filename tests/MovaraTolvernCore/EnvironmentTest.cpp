/*
 * Checks how raw environment numbers become configuration objects, and how raw error numbers
 * become error codes. A parameterised table takes each number through the factory and inspects the
 * class and the two origins it yields. The plain tests then compare the origins across
 * environments and probe the edges of the conversions. No network is used: the origins are
 * examined as text and parsed URLs.
 */
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MovaraTolvernConfigureFactory.h"
#include "MovaraTolvernCore/MovaraTolvernEnv.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace movaratolvern;

namespace {

// Holds a pointer because std::type_info cannot be copied; the objects typeid refers to live until
// the program ends.
struct EnvCase
{
    const char *name;
    int raw;
    const std::type_info *type;
};

} // namespace

class EnvironmentTable : public testing::TestWithParam<EnvCase> {};

TEST_P(EnvironmentTable, RawValueGivesItsClassWithHttpsOrigins)
{
    const auto configure = MovaraTolvernConfigureFactory::createConfiguration("client", "kova://cb", GetParam().raw);
    ASSERT_TRUE(configure);
    // Compares the exact dynamic class, so a class derived from the expected one would fail too.
    EXPECT_EQ(typeid(*configure), *GetParam().type);
    EXPECT_EQ(configure->clientId(), "client");
    EXPECT_EQ(configure->tolvernRedirectURI(), "kova://cb");
    for (const QString &origin : {configure->tolvernBaseUrl(), configure->mobileBaseUrl()}) {
        const QUrl url(origin, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && !url.isRelative()) << origin.toStdString();
        EXPECT_EQ(url.scheme(), "https");
        // Callers append paths that begin with a slash, so an origin ending in one would produce a
        // double slash, as in host//rest.
        EXPECT_TRUE(url.path().isEmpty()) << origin.toStdString();
        EXPECT_EQ(origin + "/rest/auth/v5/tokens", url.toString() + "/rest/auth/v5/tokens");
    }
}

// Raw values 0 to 10 each have their own class. Values outside that range, such as 11, 255 and -1,
// fall back to QA, the same class as 0, rather than giving a null configuration.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentTable,
    testing::Values(EnvCase{"QA", 0, &typeid(MovaraTolvernConfigureQA)},
                    EnvCase{"GCPQA", 1, &typeid(MovaraTolvernConfigureGCPQA)},
                    EnvCase{"INT", 2, &typeid(MovaraTolvernConfigureINT)},
                    EnvCase{"STAGE", 3, &typeid(MovaraTolvernConfigureSTAGE)},
                    EnvCase{"PERF", 4, &typeid(MovaraTolvernConfigurePERF)},
                    EnvCase{"PERFGCP", 5, &typeid(MovaraTolvernConfigurePERFGCP)},
                    EnvCase{"REG", 6, &typeid(MovaraTolvernConfigureREG)},
                    EnvCase{"UAT", 7, &typeid(MovaraTolvernConfigureUAT)},
                    EnvCase{"DR", 8, &typeid(MovaraTolvernConfigureDR)},
                    EnvCase{"GCPPROD", 9, &typeid(MovaraTolvernConfigureGCPPROD)},
                    EnvCase{"PROD", 10, &typeid(MovaraTolvernConfigurePROD)},
                    EnvCase{"Eleven", 11, &typeid(MovaraTolvernConfigureQA)},
                    EnvCase{"TwoFiftyFive", 255, &typeid(MovaraTolvernConfigureQA)},
                    EnvCase{"MinusOne", -1, &typeid(MovaraTolvernConfigureQA)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EnvironmentTest, ElevenDistinctOriginPairs)
{
    // The set drops duplicates, so two environments sharing both origins would leave 10 entries
    // instead of 11. Sharing just one of the two is allowed.
    QSet<QString> pairs;
    for (int raw = 0; raw <= 10; ++raw) {
        const auto configure = MovaraTolvernConfigureFactory::createConfiguration("c", "r", raw);
        pairs.insert(configure->tolvernBaseUrl() + " " + configure->mobileBaseUrl());
    }
    EXPECT_EQ(pairs.size(), 11);
}

// Unlike the factory, these conversions have no fallback: 11 and -1 give an empty result instead
// of QA. For error codes, 10010 is the last one accepted and 10011 is refused, as is 9999.
TEST(EnvironmentTest, RawValueConversionsAcceptOnlyTheirRanges)
{
    EXPECT_EQ(movaraTolvernEnvFromRawValue(10), MovaraTolvernEnv::PROD);
    EXPECT_FALSE(movaraTolvernEnvFromRawValue(11));
    EXPECT_FALSE(movaraTolvernEnvFromRawValue(-1));
    EXPECT_EQ(mtErrorCodeFromRawValue(10010), MTErrorCode::unauthorized);
    EXPECT_FALSE(mtErrorCodeFromRawValue(9999));
    EXPECT_FALSE(mtErrorCodeFromRawValue(10011));
}

TEST(EnvironmentTest, ErrorsCarryTheDomain)
{
    const platform::Error error = MTError::error(MTErrorCode::unauthorized, "Unauthorized");
    EXPECT_EQ(error.domain, "MovaraTolvern");
    EXPECT_EQ(error.code, 10010);
    EXPECT_EQ(error.description, "Unauthorized");
}
