/*
 * Checks the sign-in error codes and the ready-made errors built from them. Numbers are first
 * turned into codes and back, then whole errors are compared by domain, code and description. An
 * error is recognised by its domain and code together, so a matching number alone is not enough.
 */
#include "MovaraMFA/MovaraMFAError.h"

#include <gtest/gtest.h>

using movaramfa::MovaraMFAError;
using movaramfa::MovaraMFAErrorCode;

namespace {

struct ErrorCodeCase
{
    const char *name;
    int rawValue;
    bool valid;
};

class MFAErrorCodes : public testing::TestWithParam<ErrorCodeCase>
{
};

TEST_P(MFAErrorCodes, AdmitOnly1000To1004)
{
    const auto code = movaramfa::movaraMFAErrorCodeFromRawValue(GetParam().rawValue);
    // Ends the case on a wrong verdict, so the code below is read only when it is there.
    ASSERT_EQ(code.has_value(), GetParam().valid);
    if (code) {
        EXPECT_EQ(static_cast<int>(*code), GetParam().rawValue);
    }
}

// The accepted numbers run from 1000 to 1004 inclusive; 999 and 1005 are the nearest ones outside.
INSTANTIATE_TEST_SUITE_P(Codes, MFAErrorCodes,
                         testing::Values(ErrorCodeCase{"Below", 999, false}, ErrorCodeCase{"NoUrlFound", 1000, true},
                                         ErrorCodeCase{"InvalidRedirect", 1001, true},
                                         ErrorCodeCase{"PresentationContext", 1004, true},
                                         ErrorCodeCase{"Above", 1005, false}),
                         [](const testing::TestParamInfo<ErrorCodeCase> &info) { return std::string(info.param.name); });

TEST(MFAError, CanceledAndContextInvalidCarryDomainCodeAndDescriptionOnly)
{
    const platform::Error canceled = MovaraMFAError::canceled();
    EXPECT_EQ(canceled, platform::Error::make(QStringLiteral("MovaraMFA"), 1003, QStringLiteral("MFA canceled")));
    // The error carries no additional details beside its description.
    EXPECT_TRUE(canceled.userInfo.isEmpty());
    EXPECT_EQ(MovaraMFAError::contenxtInvalid(),
              platform::Error::make(QStringLiteral("MovaraMFA"), 1004, QStringLiteral("Presentation context invalid")));
    EXPECT_TRUE(MovaraMFAError::is(canceled, MovaraMFAErrorCode::canceled));
    // Same number, but the domain differs in case: the comparison is case-sensitive.
    EXPECT_FALSE(MovaraMFAError::is(platform::Error::make(QStringLiteral("movaramfa"), 1003, {}),
                                    MovaraMFAErrorCode::canceled));
}

} // namespace
