// The form model: sections and fields by id, a repeated id refused without a
// change, rollups composing their sub-fields, and the date texts fields hold
// whatever the device's locale.
#include "app/features/settings/forms/Form.h"
#include "app/features/settings/forms/FormDates.h"
#include "app/features/settings/forms/Validate.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace {

// Builds a form of two sections and looks its parts up in each way the model offers. It also pins
// down what happens with a section name that matches nothing and with an unknown field id.
TEST(FormModel, SectionsAndFieldsAreFoundByNameIdAndPosition)
{
    Form form(QStringLiteral("Profile"));
    EXPECT_EQ(form.title(), QStringLiteral("Profile"));
    // A form made without a title has none at all, which differs from a title that is empty.
    EXPECT_FALSE(Form().title().has_value());
    auto about = form.addSectionWithName(QStringLiteral("About"));
    auto place = form.addSectionWithName(QStringLiteral("Place"));
    auto first = form.addFieldWithID(QStringLiteral("firstName"), QStringLiteral("First Name"),
                                     FormFieldTypeText, QStringLiteral("Ada"), about);
    auto gender = form.addListFieldWithID(QStringLiteral("gender"), QStringLiteral("Gender"),
                                          {QStringLiteral("Male"), QStringLiteral("Female")},
                                          QString(), about);
    auto loose = std::make_shared<FormField>();
    loose->setFieldId(QStringLiteral("loose"));
    // addField returns an error only on refusal, so an empty result means the field was taken.
    // "place" matches no section, and the field is then known by its id although it appears in
    // neither section.
    EXPECT_FALSE(form.addField(loose, QStringLiteral("place")).has_value()); // case counts

    ASSERT_TRUE(first && gender);
    EXPECT_EQ(form.sectionForName(QStringLiteral("Place")), place);
    EXPECT_EQ(form.sectionForName(QStringLiteral("place")), nullptr);
    // Section first, then row, both from 0: the second field added to "About".
    EXPECT_EQ(form.fieldAtIndexPath(0, 1), gender);
    EXPECT_EQ(form.fieldsInSection(1).size(), 0);
    EXPECT_EQ(form.fieldWithId(QStringLiteral("loose")), loose);
    EXPECT_EQ(gender->type(), FormFieldTypeList);
    // Counts "firstName", "gender" and "loose", so a field without a section is still among the
    // form's fields.
    EXPECT_EQ(form.fields().size(), 3);

    form.setValue(QStringLiteral("Grace"), QStringLiteral("firstName"));
    form.setPlaceholderValue(QStringLiteral("Required"), QStringLiteral("firstName"));
    // A value for an unknown id is dropped quietly; the lookup below shows that no field is
    // created for it.
    form.setValue(QStringLiteral("x"), QStringLiteral("missing"));
    EXPECT_EQ(first->value(), QStringLiteral("Grace"));
    EXPECT_EQ(first->placeholder(), QStringLiteral("Required"));
    EXPECT_EQ(form.fieldWithId(QStringLiteral("missing")), nullptr);
}

// Tries the same id by both routes. The adders that build a field return null and fill the error
// they are given, while addField returns the error. Either way the section keeps its one field and
// the id still leads to the first.
TEST(FormModel, RepeatedIdIsRefusedWithNameAndReasonAndChangesNothing)
{
    Form form;
    auto section = form.addSectionWithName(QStringLiteral("main"));
    auto original = form.addFieldWithID(QStringLiteral("email"), QStringLiteral("Email"),
                                        FormFieldTypeEmail, QString(), section);
    FormError error;
    auto repeated = form.addRadioFieldWithID(QStringLiteral("email"), QStringLiteral("Again"),
                                             {QStringLiteral("a")}, {}, {}, section, &error);
    EXPECT_EQ(repeated, nullptr);
    EXPECT_EQ(error.name, QStringLiteral("Field ID already in use"));
    EXPECT_EQ(error.reason, QStringLiteral("The field id: email is already in use."));
    EXPECT_EQ(section->fields().size(), 1);
    EXPECT_EQ(form.fieldWithId(QStringLiteral("email")), original);

    // The caller built this field itself, so the refusal has to come from addField and not from an
    // adder that checks first.
    auto direct = std::make_shared<FormField>();
    direct->setFieldId(QStringLiteral("email"));
    const auto refused = form.addField(direct, section);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason, QStringLiteral("The field id: email is already in use."));
    EXPECT_EQ(section->fields().size(), 1);
}

// A sub-field is not refused for a used id, unlike a field added to a section. The later field
// takes over the id in lookups, while the section goes on holding the earlier one.
TEST(FormModel, RollupsAndSubFieldsReplaceAnEarlierIdInTheMapOnly)
{
    Form form;
    auto section = form.addSectionWithName(QStringLiteral("main"));
    auto earlier = form.addFieldWithID(QStringLiteral("city"), QStringLiteral("City"),
                                       FormFieldTypeText, QString(), section);
    auto rollup = form.addRollupFieldWithID(QStringLiteral("address"), QStringLiteral("Address"), section);
    // Passing the rollup instead of a section makes this a sub-field, so it joins the rollup's
    // list and gets no place of its own in the section.
    auto city = form.addFieldWithID(QStringLiteral("city"), QStringLiteral("City"),
                                    FormFieldTypeText, QStringLiteral("Oslo"), *rollup);
    EXPECT_EQ(rollup->type(), FormFieldTypeRollup);
    EXPECT_EQ(form.fieldWithId(QStringLiteral("city")), city);
    EXPECT_EQ(section->fields(), QList<FormFieldPtr>({earlier, rollup}));
    EXPECT_EQ(rollup->subFields(), QList<FormFieldPtr>({city}));
}

// Gives each test a rollup of four empty text fields and a template. Template words are field ids,
// except "newline", which stands for a line break; the tests set values by id and read the
// composed text.
class RollupComposition : public ::testing::Test
{
protected:
    RollupComposition()
    {
        rollup = form.addRollupFieldWithID(QStringLiteral("address"), QStringLiteral("Address"),
                                           form.addSectionWithName(QStringLiteral("main")));
        // Each id serves as the field's label too, since only the ids matter to the template.
        for (const char *id : {"firstName", "lastName", "street", "city"})
            form.addFieldWithID(QString::fromLatin1(id), QString::fromLatin1(id), FormFieldTypeText,
                                QString(), *rollup);
        rollup->setDisplayTemplate(QStringLiteral("firstName lastName newline street newline city"));
    }
    Form form;
    std::shared_ptr<RollupField> rollup;
};

TEST_F(RollupComposition, EmptySubFieldTakesNoLineBreak)
{
    form.setValue(QStringLiteral("Ada"), QStringLiteral("firstName"));
    form.setValue(QStringLiteral("Lovelace"), QStringLiteral("lastName"));
    form.setValue(QStringLiteral("London"), QStringLiteral("city"));
    // Each filled field is written with one space after it. The empty street adds nothing and its
    // line break goes with it, so the template's two breaks leave one in the text.
    EXPECT_EQ(rollup->displayString(), QStringLiteral("Ada Lovelace \nLondon "));
    // One line break adds 22 to the base height of 44.
    EXPECT_DOUBLE_EQ(rollup->fieldHeight(), 66.0);
}

TEST_F(RollupComposition, AllEmptyGivesEmptyTextAtBaseHeight)
{
    // With nothing filled in, neither the separating spaces nor the two line breaks of the
    // template may remain.
    EXPECT_EQ(rollup->displayString(), QString());
    EXPECT_DOUBLE_EQ(rollup->displayHeight(), 44.0);
}

TEST_F(RollupComposition, NamesIgnoreCaseAndEveryLineBreakCounts)
{
    // The raw line feed and the double space only separate words here; the breaks in the result
    // come from the two "newline" words, whatever their case.
    rollup->setDisplayTemplate(QStringLiteral("FIRSTNAME NewLine street\nnewline  city"));
    form.setValue(QStringLiteral("Ada"), QStringLiteral("firstName"));
    form.setValue(QStringLiteral("1 Main St"), QStringLiteral("street"));
    form.setValue(QStringLiteral("London"), QStringLiteral("city"));
    EXPECT_EQ(rollup->displayString(), QStringLiteral("Ada \n1 Main St \nLondon "));
    // Two line breaks at 22 each on top of 44.
    EXPECT_DOUBLE_EQ(rollup->displayHeight(), 88.0);
}

// Stopping at the first failure would leave the city without its own verdict, so the rollup has to
// go on through its sub-fields. Filling both in and validating again must clear the earlier
// result.
TEST_F(RollupComposition, ValidatesEverySubField)
{
    auto street = form.fieldWithId(QStringLiteral("street"));
    auto city = form.fieldWithId(QStringLiteral("city"));
    street->setIsRequired(true);
    city->setIsRequired(true);
    EXPECT_FALSE(rollup->validate());
    EXPECT_FALSE(street->isValid());
    EXPECT_FALSE(city->isValid()); // checked although the street already failed
    street->setValue(QStringLiteral("1 Main St"));
    city->setValue(QStringLiteral("London"));
    EXPECT_TRUE(rollup->validate());
}

// The device's locale must not leak into the texts: a Thai device would write
// Buddhist years and an Arabic one Eastern Arabic digits, which the date
// check and the server both refuse.
class DateTextsUnderLocale : public ::testing::TestWithParam<const char *>
{
protected:
    // Qt and ICU each keep a default locale of their own for the whole process. Both are switched,
    // so a text made through either library would show the locale, and both are saved first for
    // TearDown.
    void SetUp() override
    {
        savedQt = QLocale();
        savedIcu = icu::Locale::getDefault();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(GetParam()), status);
    }
    // Runs even when an assertion ended the test early, so a foreign locale does not reach the
    // tests that follow in the same process.
    void TearDown() override
    {
        QLocale::setDefault(savedQt);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedIcu, status);
    }
    QLocale savedQt;
    icu::Locale savedIcu;
};

TEST_P(DateTextsUnderLocale, AreWesternGregorianAndPassTheDateCheck)
{
    // Month, day, hour and minute all have one digit, so each expected text also proves the
    // leading zeros.
    const QDateTime birthday(QDate(1981, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone());
    const QString date = FormDates::textFromDate(birthday, FormDates::kDateFormat);
    EXPECT_EQ(date, QStringLiteral("03/07/1981"));
    EXPECT_TRUE(Validate::stringIsValidDate(date));
    EXPECT_EQ(FormDates::textFromDate(birthday, FormDates::kDateTimeFormat),
              QStringLiteral("03/07/1981 09:05"));
    EXPECT_EQ(FormDates::textFromDate(birthday, FormDates::kYearFormat), QStringLiteral("1981"));
    // Reads the text back under the same locale, so parsing is held to the same rule as writing.
    const auto read = FormDates::dateFromText(date, FormDates::kDateFormat);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->date(), QDate(1981, 3, 7));
}

// Thai stands for another calendar and Egyptian Arabic for other digits; American English is the
// plain case that must give the very same texts.
INSTANTIATE_TEST_SUITE_P(Locales, DateTextsUnderLocale,
                         ::testing::Values("th_TH", "ar_EG", "en_US"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
