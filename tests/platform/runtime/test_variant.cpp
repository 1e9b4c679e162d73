/*
 * Checks the runtime's conversions of a Variant to numbers, truth values, text and dates, together
 * with Val, IsNumeric, Trim, Round, the mapping between day counts and QDateTime, the locale
 * queries and the colour helpers. Most tests loop over tables whose rows set the program locale
 * they need, then use VbErrorOf to compare the raised error code with the row's, 0 meaning none. A
 * converted value is compared only for rows that expect no error. The locale tests near the end
 * start the test binary again as a child process under changed environment variables.
 */
#include "platform/runtime/Format.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbError.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <ctime>
#include <functional>

namespace {

// Every case runs under its own locale; the program's default returns afterwards.
class VariantTest : public ::testing::Test {
protected:
    const LocaleScope restore_{ProgramLocale()};
};


// A row for CInt or CLng. Each row carries its own locale, so text rows can test either decimal
// separator.
struct WholeCase {
    const char* name;
    Variant value;
    QLocale locale;
    int expected;   // value, when error is 0
    int error;
};

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is
// checked after rounding, so 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to the
// even -32768 and fits. Text is read by the row's locale with outer blanks dropped. True gives -1,
// Empty gives 0, Null raises InvalidNull, and the date 2.5 rounds like the number.
TEST_F(VariantTest, CIntAndCLngRoundHalvesToEvenAndCheckRange)
{
    const WholeCase cints[] = {
        {"2.5", 2.5, German(), 2, 0},
        {"3.5", 3.5, German(), 4, 0},
        {"-2.5", -2.5, German(), -2, 0},
        {"single 1.5", 1.5f, German(), 2, 0},
        {"40000", 40000.0, German(), 0, VbErr::Overflow},
        {"32767.5 rounds out of range", 32767.5, German(), 0, VbErr::Overflow},
        {"-32768.5 rounds to even inside", -32768.5, German(), -32768, 0},
        {"long 40000", int32_t(40000), German(), 0, VbErr::Overflow},
        {"text 2,5 German", "2,5", German(), 2, 0},
        {"text 2.5 English", "2.5", English(), 2, 0},
        {"text with blanks", " 7 ", German(), 7, 0},
        {"text not a number", "abc", German(), 0, VbErr::TypeMismatch},
        {"empty text", "", German(), 0, VbErr::TypeMismatch},
        {"True", true, German(), -1, 0},
        {"False", false, German(), 0, 0},
        {"Empty", Variant(), German(), 0, 0},
        {"Null", Variant::Null(), German(), 0, VbErr::InvalidNull},
        {"date", VbDate{2.5}, German(), 2, 0},
    };
    for (const auto& c : cints) {
        SetProgramLocale(c.locale);
        int16_t r = 0;
        // VbErrorOf runs the call and yields the code it raised. r keeps 0 when the call raises.
        EXPECT_EQ(VbErrorOf([&] { r = CInt(c.value); }), c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(r, c.expected) << c.name;
        }
    }
    // CLng accepts 40000, but 2147483647.5 rounds up past INT32_MAX and overflows, while
    // -2147483648.0 is exactly INT32_MIN. German text with a point as grouping is rejected, not
    // read as 1000.
    const WholeCase clngs[] = {
        {"-2.5", -2.5, German(), -2, 0},
        {"40000", 40000.0, German(), 40000, 0},
        {"grouped German text is no number", "1.000", German(), 0, VbErr::TypeMismatch},
        {"2147483647.5", 2147483647.5, German(), 0, VbErr::Overflow},
        {"-2147483648", -2147483648.0, German(), INT32_MIN, 0},
        {"True", true, German(), -1, 0},
        {"Null", Variant::Null(), German(), 0, VbErr::InvalidNull},
    };
    for (const auto& c : clngs) {
        SetProgramLocale(c.locale);
        int32_t r = 0;
        EXPECT_EQ(VbErrorOf([&] { r = CLng(c.value); }), c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(r, c.expected) << c.name;
        }
    }
}

// Text is read only with the locale's own decimal separator, and the other separator in either
// role makes it no number, as does inf. 1e39 fits a Double yet overflows Single. The expected
// value is cast to float, so rows compare at Single precision.
TEST_F(VariantTest, CSngAndCDblReadTextByTheProgramLocale)
{
    struct Case {
        const char* name;
        Variant value;
        QLocale locale;
        double expected;
        int error;
    } cases[] = {
        {"1,5 German", "1,5", German(), 1.5, 0},
        {"1.5 English", "1.5", English(), 1.5, 0},
        {"1,5 English is no number", "1,5", English(), 0, VbErr::TypeMismatch},
        // A point typed out of habit is no thousands separator.
        {"1.500 German is no number", "1.500", German(), 0, VbErr::TypeMismatch},
        {"1,500 English is no number", "1,500", English(), 0, VbErr::TypeMismatch},
        {"exponent", "1,5E+03", German(), 1500, 0},
        {"abc", "abc", German(), 0, VbErr::TypeMismatch},
        {"inf is no number", "inf", English(), 0, VbErr::TypeMismatch},
        {"beyond Double", "1E400", English(), 0, VbErr::Overflow},
        {"beyond Single", 1e39, German(), 0, VbErr::Overflow},
        {"Empty", Variant(), German(), 0, 0},
        {"True", true, German(), -1, 0},
        {"Null", Variant::Null(), German(), 0, VbErr::InvalidNull},
    };
    for (const auto& c : cases) {
        SetProgramLocale(c.locale);
        float r = 0;
        EXPECT_EQ(VbErrorOf([&] { r = CSng(c.value); }), c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(r, static_cast<float>(c.expected)) << c.name;
        }
    }
    // CSng rounds to the nearest Single; CDbl keeps the double.
    EXPECT_EQ(CSng(0.1), 0.1f);
    // Widening keeps the float's own binary value, which differs from the double nearest 0.1.
    EXPECT_EQ(CDbl(0.1f), static_cast<double>(0.1f));
}

// True and False are matched in any letter case and with outer blanks, and any nonzero number
// gives true, including -2. This test sets no locale, so the text 1,5 is read by the locale
// current at its start.
TEST_F(VariantTest, CBoolTakesNumbersAndTheWordsTrueAndFalse)
{
    struct Case {
        Variant value;
        bool expected;
        int error;
    } cases[] = {
        {"True", true, 0},      {"false", false, 0},   {" TRUE ", true, 0},
        {"0", false, 0},        {"1,5", true, 0},      {"abc", false, VbErr::TypeMismatch},
        {0.0, false, 0},        {-2.0f, true, 0},      {int16_t(0), false, 0},
        {Variant(), false, 0},  {Variant::Null(), false, VbErr::InvalidNull},
    };
    for (const auto& c : cases) {
        bool r = false;
        EXPECT_EQ(VbErrorOf([&] { r = CBool(c.value); }), c.error) << CStr(c.value).toStdString();
        if (!c.error) {
            EXPECT_EQ(r, c.expected) << CStr(c.value).toStdString();
        }
    }
}

// Singles are written with at most seven significant digits and Doubles with fifteen, so 12345678
// becomes 1,234568E+07 and 1/3 shows fifteen 3s. The exponent form is used below 0.0001 and for
// 1e15, with a signed two-digit exponent, and negative zero writes 0. Numbers are never grouped.
// Dates use the locale's short form and add the time only when the fraction is nonzero. A time on
// day 0 shows alone, while day 0 itself shows 30.12.1899.
TEST_F(VariantTest, CStrWritesTheRuntimesShortestText)
{
    struct Case {
        const char* name;
        Variant value;
        QLocale locale;
        const char* expected;
    } cases[] = {
        {"Single 0.1 German", 0.1f, German(), "0,1"},
        {"Single 0.1 English", 0.1f, English(), "0.1"},
        {"Single 10", 10.0f, German(), "10"},
        {"Single 34.7", 34.7f, German(), "34,7"},
        {"Single 8.1 English", 8.1f, English(), "8.1"},
        {"Single 1.5", 1.5f, German(), "1,5"},
        {"Single small exponent", 1e-5f, German(), "1E-05"},
        {"Single 0.0001 without exponent", 1e-4f, German(), "0,0001"},
        {"Single large exponent", 12345678.0f, German(), "1,234568E+07"},
        {"Single seven digits", 1234567.0f, German(), "1234567"},
        {"Single negative", -2.25f, German(), "-2,25"},
        {"Single negative zero", -0.0f, German(), "0"},
        {"Double one third", 1.0 / 3.0, German(), "0,333333333333333"},
        {"Double 0.1", 0.1, English(), "0.1"},
        {"Double large", 1e15, English(), "1E+15"},
        {"Integer", int16_t(-5), German(), "-5"},
        {"Long no grouping", int32_t(1234567), German(), "1234567"},
        {"True", true, German(), "True"},
        {"False", false, English(), "False"},
        {"Empty", Variant(), German(), ""},
        {"text", "abc", German(), "abc"},
        {"date German", VbDate{45000.0}, German(), "15.03.2023"},
        {"date and time German", VbDate{45000.5}, German(), "15.03.2023 12:00:00"},
        {"time only German", VbDate{0.25}, German(), "06:00:00"},
        {"date English", VbDate{45000.0}, English(), "3/15/2023"},
        {"date 0", VbDate{0.0}, German(), "30.12.1899"},
    };
    for (const auto& c : cases) {
        SetProgramLocale(c.locale);
        EXPECT_EQ(CStr(c.value), QString::fromUtf8(c.expected)) << c.name;
    }
    // Null has no text: it raises InvalidNull, where Empty gives empty text.
    EXPECT_EQ(VbErrorOf([] { CStr(Variant::Null()); }), VbErr::InvalidNull);
}

// Dates are checked against the calendar, so 29.02.2023 and 24:00:00 fail. A weekday name must
// match the date, so Montag for a Wednesday fails. A blank inside the date and a three-digit year
// are rejected too, and a day count as large as 1e9 overflows.
TEST_F(VariantTest, CDateReadsNumbersAndLocaleDates)
{
    SetProgramLocale(German());
    EXPECT_EQ(CDate(Variant()), VbDate{0.0});
    // Day 0 is midnight of 30.12.1899 in UTC, so no zone offset shifts it.
    EXPECT_EQ(ToDateTime(CDate(Variant())), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(CDate("15.03.2023"), VbDate{45000.0});
    EXPECT_EQ(CDate("15.03.2023 18:00:00"), VbDate{45000.75});
    EXPECT_EQ(CDate("06:00:00"), VbDate{0.25});
    EXPECT_EQ(CDate("1.3.2023 8:05"), CDate("01.03.2023 08:05:00"));
    EXPECT_EQ(CDate("15.03.23"), VbDate{45000.0});    // two-digit years 00-29 are 20xx
    EXPECT_EQ(CDate("31.12.99"), VbDate{36525.0});    // and 30-99 are 19xx
    EXPECT_EQ(CDate(45000.5), VbDate{45000.5});
    EXPECT_EQ(CDate("Mittwoch, 15. MÄRZ 2023"), VbDate{45000.0});   // names in any letter case
    for (const char* notADate : {"abc", "Montag, 15. März 2023", "29.02.2023", "24:00:00", "1. 3.2023", "01.03.123"})
        EXPECT_EQ(VbErrorOf([&] { CDate(QString::fromUtf8(notADate)); }), VbErr::TypeMismatch) << notADate;
    EXPECT_EQ(VbErrorOf([] { CDate(1e9); }), VbErr::Overflow);
    SetProgramLocale(English());
    EXPECT_EQ(CDate("3/15/2023"), VbDate{45000.0});
    // English reads 12-hour times with AM or PM in any letter case. 12:00:00 am is midnight, and
    // an hour above 12 with PM is rejected.
    EXPECT_EQ(CDate("3/15/2023 6:00:00 PM"), VbDate{45000.75});
    EXPECT_EQ(CDate("12:00:00 am"), VbDate{0.0});
    EXPECT_EQ(VbErrorOf([] { CDate("13:00:00 PM"); }), VbErr::TypeMismatch);
}

// The system's time zone for one test.
class TimeZoneScope {
public:
    // Records whether TZ was set, and its value, before replacing it, so the destructor can tell
    // an unset TZ from an empty one. tzset makes the C library read TZ again at once.
    explicit TimeZoneScope(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        // Puts the old value back, or removes TZ if it was unset, then calls tzset so later tests
        // see the zone they began with.
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

// Date values are calendar values: a time that the change to summer time skips in the
// system's zone is read, kept and shown as it stands.
TEST_F(VariantTest, DatesAndTimesIgnoreTheSystemsTimeZone)
{
    const TimeZoneScope berlin("Europe/Berlin");   // summer time began on 30.03.2003 at 02:00
    SetProgramLocale(German());
    // Day 37710 is the date in the string below, and 2.5/24 adds 02:30, an hour that zone's clocks
    // skipped.
    const VbDate skipped{37710.0 + 2.5 / 24.0};
    EXPECT_EQ(CDate("30.03.2003 02:30:00"), skipped);
    EXPECT_EQ(CDate("30.03.03 2:30"), skipped);
    EXPECT_EQ(CStr(Variant(skipped)), QStringLiteral("30.03.2003 02:30:00"));
    EXPECT_EQ(Format(Variant(skipped), QStringLiteral("hh:mm")), QStringLiteral("02:30"));
    EXPECT_EQ(ToDateTime(skipped).time(), QTime(2, 30));
    // The round trip through QDateTime gives back the same day count, skipped hour included.
    EXPECT_EQ(FromDateTime(ToDateTime(skipped)), skipped);
}

// A negative count splits into a whole day and a fraction that counts forward from that day's
// midnight. So -1.25 is day -2, 29.12.1899, plus 0.75 days, which is 18:00, and not 06:00. Every
// row is checked in both directions.
TEST_F(VariantTest, OleDatesMapToDateTimesBothWays)
{
    struct Case {
        double days;
        QDateTime time;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {45000.75, QDateTime(QDate(2023, 3, 15), QTime(18, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},   // the fraction counts forward
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToDateTime(VbDate{c.days}), c.time) << c.days;
        EXPECT_DOUBLE_EQ(FromDateTime(c.time).days, c.days) << c.days;
    }
}

TEST_F(VariantTest, EmptyConvertsToZeroFalseEmptyTextAndDateZero)
{
    const Variant empty;
    EXPECT_EQ(empty.type(), VarType::Empty);
    EXPECT_EQ(CInt(empty), 0);
    EXPECT_EQ(CLng(empty), 0);
    EXPECT_EQ(CSng(empty), 0.0f);
    EXPECT_EQ(CDbl(empty), 0.0);
    EXPECT_FALSE(CBool(empty));
    EXPECT_EQ(CStr(empty), QString());
    EXPECT_EQ(CDate(empty), VbDate{0.0});
}

// isNumber is true for numeric types only: a Boolean and numeric text are not numbers here, even
// though CDbl reads them.
TEST_F(VariantTest, TypesAndNumbers)
{
    EXPECT_EQ(Variant::Null().type(), VarType::Null);
    EXPECT_EQ(Variant(int16_t(1)).type(), VarType::Integer);
    EXPECT_EQ(Variant(int32_t(1)).type(), VarType::Long);
    EXPECT_EQ(Variant(1.0f).type(), VarType::Single);
    EXPECT_EQ(Variant(1.0).type(), VarType::Double);
    EXPECT_EQ(Variant(VbDate{1}).type(), VarType::Date);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_TRUE(Variant(1.0f).isNumber());
    EXPECT_FALSE(Variant(true).isNumber());
    EXPECT_FALSE(Variant("1").isNumber());
}

// Val reads only a point as decimal separator. It skips blanks and tabs inside the number (" 1 2
// 3" is 123), accepts d as an exponent letter like E, and stops at the first character that cannot
// continue the number, so 1,5 gives 1 and 1e gives 1. Underflow gives 0, and exponents beyond
// Double's range raise Overflow.
TEST_F(VariantTest, ValReadsTheLeadingNumberWithAPoint)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5abc", 12.5}, {" 1 2 3", 123}, {"abc", 0},   {"-1.5E2x", -150}, {"1,5", 1},
        {"1e", 1},         {".5", 0.5},     {"", 0},      {"\t-7", -7},      {"2d1", 20},
        {"+", 0},          {"1.2.3", 1.2},  {"+2.5", 2.5}, {"1E-400", 0},   {"0.000001e-320", 0},
    };
    SetProgramLocale(German());   // Val ignores the locale
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    for (const char* tooLarge : {"1E400", "-2d309", "1000e306", "1e99999999999999999999"})
        EXPECT_EQ(VbErrorOf([&] { Val(QString::fromUtf8(tooLarge)); }), VbErr::Overflow) << tooLarge;
}

// Empty and True count as numeric, while Null, empty text and words do not. The decimal separator
// follows the program locale, as in CDbl.
TEST_F(VariantTest, IsNumericFollowsCDbl)
{
    SetProgramLocale(German());
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_FALSE(IsNumeric(Variant::Null()));
    EXPECT_TRUE(IsNumeric("1,5"));
    EXPECT_TRUE(IsNumeric(" -3 "));
    EXPECT_FALSE(IsNumeric("abc"));
    EXPECT_FALSE(IsNumeric(""));
    EXPECT_FALSE(IsNumeric("GOK"));
    EXPECT_TRUE(IsNumeric(true));
    EXPECT_TRUE(IsNumeric(2.5f));
    SetProgramLocale(English());
    EXPECT_TRUE(IsNumeric("1.5"));
    EXPECT_FALSE(IsNumeric("1,5"));
}

// Only spaces are removed, never tabs or newlines, and text of spaces alone becomes empty.
TEST_F(VariantTest, TrimRemovesBlanksOnly)
{
    EXPECT_EQ(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(QStringLiteral(" \ta\t ")), QStringLiteral("\ta\t"));
    EXPECT_EQ(Trim(QStringLiteral("a\n")), QStringLiteral("a\n"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

// 0.25 gives 0.2 and 0.75 gives 0.8 at one decimal, and 1e300 comes back unchanged. A negative
// count of decimals raises InvalidCall.
TEST_F(VariantTest, RoundHalvesToEven)
{
    struct Case {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        {0.25, 1, 0.2}, {0.75, 1, 0.8}, {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2},
        {1.234, 2, 1.23}, {1e300, 2, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
    EXPECT_EQ(VbErrorOf([] { Round(1.0, -1); }), VbErr::InvalidCall);
}
}

#include "platform/runtime/Colors.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {
// LanguageOf gives 1 for both English locales and 3 for the others shown, the C locale included,
// whose separator is a point.
TEST(Locale, LanguageAndDecimalSeparatorFollowTheLocale)
{
    struct Case {
        QLocale locale;
        int language;
        const char* separator;
    } cases[] = {
        {QLocale("en_GB"), 1, "."}, {QLocale("en_US"), 1, "."}, {QLocale("de_AT"), 3, ","},
        {QLocale("de_DE"), 3, ","}, {QLocale("fr_FR"), 3, ","}, {QLocale::c(), 3, "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageOf(c.locale), c.language) << c.locale.name().toStdString();
        EXPECT_EQ(DecimalSeparatorOf(c.locale), QLatin1String(c.separator)) << c.locale.name().toStdString();
    }
    EXPECT_EQ(SystemLocale().name(), QLocale::system().name());
    // LocaleScope sets the program locale to its argument while it lives.
    const LocaleScope french(QLocale("fr_FR"));
    EXPECT_EQ(ProgramLocale().name(), QStringLiteral("fr_FR"));
}

// Run by the test below in a child process: prints what the environment asks for.
TEST(Locale, DISABLED_PrintSystemLocale)
{
    // Prints name, language number and separator on one line, which the parent test looks for in
    // the child's output.
    const QLocale l = SystemLocale();
    std::printf("LOCALE %s %d %s\n", qPrintable(l.name()), LanguageOf(l), qPrintable(DecimalSeparatorOf(l)));
}

// Each environment is tried in a fresh child process, running this binary with only the disabled
// printing test. LC_ALL overrides LANG. Without LC_ALL, the separator follows LC_NUMERIC while
// name and language follow LANG.
TEST(Locale, SystemLocaleFollowsTheEnvironment)
{
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"en_GB.UTF-8", "", "de_DE.UTF-8", "en_GB 1 ."},
        {"de_AT.UTF-8", "", "", "de_AT 3 ,"},
        {"fr_FR.UTF-8", "", "", "fr_FR 3 ,"},
        {"C", "", "", "C 3 ."},
        {"", "", "en_US.UTF-8", "en_US 1 ."},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "en_US 1 ,"},   // numbers by LC_NUMERIC, language by LANG
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", c.lcAll}, {"LC_NUMERIC", c.lcNumeric}, {"LANG", c.lang}};
        // Each variable is removed first and inserted only when the row gives text, so an empty
        // field means unset, not empty.
        for (const auto& [name, value] : vars) {
            env.remove(QLatin1String(name));
            if (*value)
                env.insert(QLatin1String(name), QLatin1String(value));
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=Locale.DISABLED_PrintSystemLocale")});
        // A minute bounds each child, so a child that hangs fails the test instead of blocking it.
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_TRUE(child.readAllStandardOutput().contains(QByteArray("LOCALE ") + c.expected))
            << c.lcAll << "/" << c.lcNumeric << "/" << c.lang;
    }
}

// QBColor maps 0 to 15 onto the table and raises InvalidCall outside that range. A long colour
// holds red in its low byte and blue in its third, so 0x00804020 is red 0x20, green 0x40 and blue
// 0x80, and converting back gives the same long.
TEST(Colors, PaletteAndLongColours)
{
    const QRgb palette[16] = {qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
                              qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
                              qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
                              qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(QBColor(i).rgb(), palette[i]) << i;
    EXPECT_EQ(VbErrorOf([] { QBColor(16); }), VbErr::InvalidCall);
    EXPECT_EQ(VbErrorOf([] { QBColor(-1); }), VbErr::InvalidCall);
    EXPECT_EQ(LongFromColor(QBColor(1)), 0x800000);   // &H800000 is dark blue
    EXPECT_EQ(LongFromColor(QBColor(12)), 0x0000FF);
    EXPECT_EQ(ColorFromLong(0x00804020).rgb(), qRgb(0x20, 0x40, 0x80));
    EXPECT_EQ(LongFromColor(ColorFromLong(0x00123456)), 0x00123456);
}
}
