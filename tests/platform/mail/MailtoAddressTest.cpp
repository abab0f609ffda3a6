/*
 * Checks how a mail message becomes a mailto address. Each case pairs a message with the exact
 * encoded URL, and one parameterised test compares the two, so a change in encoding, field order
 * or separators shows up.
 */
#include "platform/mail/MailtoAddress.h"

#include <gtest/gtest.h>

using platform::mail::MailMessage;
using platform::mail::mailtoUrl;

namespace {

struct MailtoCase
{
    const char *name;
    // Filled by position: recipients, copies, blind copies, subject, body. Empty fields leave no
    // trace in the URL.
    MailMessage message;
    const char *expected;
};

class MailtoAddressTest : public ::testing::TestWithParam<MailtoCase>
{
};

TEST_P(MailtoAddressTest, EncodesEveryPart)
{
    const QUrl url = mailtoUrl(GetParam().message);
    EXPECT_TRUE(url.isValid());
    // Compares the encoded form, since a decoded URL would hide whether a delimiter was escaped.
    EXPECT_EQ(QString::fromLatin1(url.toEncoded()), QString::fromUtf8(GetParam().expected));
}

// Line breaks differ by field: \n in a body becomes %0D%0A, while the \r\n in a subject becomes
// two spaces, %20%20. Blank recipients are dropped and the others trimmed, so three entries give
// two addresses joined by a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailtoAddressTest,
    ::testing::Values(
        MailtoCase{"RecipientOnly", {{"help@kova.example"}, {}, {}, {}, {}}, "mailto:help@kova.example"},
        MailtoCase{"SubjectAndBodyWithLineBreaks",
                   {{"help@kova.example"}, {}, {}, "KOVA App Feedback", "Hi\n\nApp Version: 1.0\n"},
                   "mailto:help@kova.example?subject=KOVA%20App%20Feedback&body=Hi%0D%0A%0D%0AApp%20Version%3A%201.0%0D%0A"},
        // A body or subject cannot add fields or end the address.
        MailtoCase{"DelimitersInTextAreEncoded",
                   {{"a@b.example"}, {}, {}, "x&bcc=evil@x.example", "50% ?#&="},
                   "mailto:a@b.example?subject=x%26bcc%3Devil%40x.example&body=50%25%20%3F%23%26%3D"},
        MailtoCase{"SubjectStaysOnOneLine",
                   {{"a@b.example"}, {}, {}, "one\r\nBcc: evil@x.example", {}},
                   "mailto:a@b.example?subject=one%20%20Bcc%3A%20evil%40x.example"},
        MailtoCase{"SeveralRecipientsCopiesAndBlindCopies",
                   {{"a@b.example", " c@d.example ", ""}, {"e@f.example"}, {"g@h.example", "i@j.example"}, {}, {}},
                   "mailto:a@b.example,c@d.example?cc=e@f.example&bcc=g@h.example,i@j.example"},
        MailtoCase{"RecipientCannotSmuggleAField",
                   {{"a@b.example?body=x"}, {}, {}, {}, {}}, "mailto:a@b.example%3Fbody%3Dx"},
        MailtoCase{"NonAsciiAsUtf8", {{"a@b.example"}, {}, {}, {}, "Läuft ✓"},
                   "mailto:a@b.example?body=L%C3%A4uft%20%E2%9C%93"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
