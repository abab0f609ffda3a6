// When the engine's pages run without its sandbox, and what the program
// says then. (A helper program beside this test, WebPageHelper, opens a real page as
// root and as an ordinary user.)
#include "platform/web/WebEngineSandbox.h"

#include <gtest/gtest.h>

namespace {

using platform::web::WebEngineSandbox;

struct SandboxCase
{
    const char *name;
    WebEngineSandbox::Facts facts;
    bool sandboxed;
    const char *notice; // empty when sandboxed
};

class SandboxDecisions : public testing::TestWithParam<SandboxCase>
{
};

TEST_P(SandboxDecisions, SwitchTheSandboxOffOnlyWhereItCannotRunAndSayWhy)
{
    const SandboxCase &c = GetParam();
    const WebEngineSandbox::Decision decision = WebEngineSandbox::decide(c.facts);
    EXPECT_EQ(decision.sandboxed, c.sandboxed);
    EXPECT_EQ(WebEngineSandbox::notice(decision), QString::fromLatin1(c.notice));
}

INSTANTIATE_TEST_SUITE_P(
    Facts, SandboxDecisions,
    testing::Values(
        SandboxCase{"OrdinaryUser", {false, false, true}, true, ""},
        SandboxCase{"Root", {true, false, true}, false,
                    "web view: pages open without the web engine's sandbox: the engine refuses its sandbox to a "
                    "program run as root."},
        SandboxCase{"NoUserNamespaces", {false, false, false}, false,
                    "web view: pages open without the web engine's sandbox: the system lets this user make no "
                    "user namespaces."},
        SandboxCase{"SwitchedOffBeforehand", {false, true, true}, false,
                    "web view: pages open without the web engine's sandbox: QTWEBENGINE_DISABLE_SANDBOX is set."}),
    [](const testing::TestParamInfo<SandboxCase> &info) { return std::string(info.param.name); });

} // namespace
