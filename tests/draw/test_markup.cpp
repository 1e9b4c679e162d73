// The title mark-up parser, the measuring text and the exponent rule.
#include "support/TestHelpers.h"
#include "draw/Markup.h"
#include "platform/runtime/Locale.h"
#include <gtest/gtest.h>

namespace {

// Plain runs carry an empty code; marked runs carry the code and the text it governs.
struct Run {
    bool plain;
    const char* code;
    const char* text;
};

struct ParseCase {
    const char* text;
    std::vector<Run> runs;
    bool missingComma;
    int error;   // 0: none
};

class MarkupParseTest : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(MarkupParseTest, Runs)
{
    const ParseCase& c = GetParam();
    const MarkupParse p = ParseMarkup(QString::fromUtf8(c.text));
    ASSERT_EQ(p.runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_EQ(p.runs[i].plain, c.runs[i].plain) << c.text << " run " << i;
        EXPECT_EQ(p.runs[i].code, QString::fromUtf8(c.runs[i].code)) << c.text << " run " << i;
        EXPECT_EQ(p.runs[i].text, QString::fromUtf8(c.runs[i].text)) << c.text << " run " << i;
    }
    EXPECT_EQ(p.missingComma, c.missingComma) << c.text;
    // A parse without an error compares as 0, so this one check covers both successful and failing
    // input.
    EXPECT_EQ(p.error ? p.error->number() : 0, c.error) << c.text;
}

// Each count of 1 covers one following character, so in "a{g,1}b{h,1}2" an empty plain run sits
// between the groups. A count past the end, as in "{t,5}ab", takes the rest. A group with no comma
// sets missingComma and stops the runs.
INSTANTIATE_TEST_SUITE_P(Markup, MarkupParseTest, ::testing::Values(
    ParseCase{"k{t,1}f", {{true, "", "k"}, {false, "t", "f"}}, false, 0},
    ParseCase{"plain", {{true, "", "plain"}}, false, 0},
    ParseCase{"a{g,1}b{h,1}2", {{true, "", "a"}, {false, "g", "b"}, {true, "", ""}, {false, "h", "2"}}, false, 0},
    ParseCase{"{c,176}C", {{false, "c", "°"}, {true, "", "C"}}, false, 0},
    ParseCase{"{c,178}", {{false, "c", "²"}}, false, 0},
    ParseCase{"{t,5}ab", {{false, "t", "ab"}}, false, 0},
    ParseCase{"{x,2}ab", {{false, "x", "ab"}}, false, 0},
    ParseCase{"{s,1}3", {{false, "s", "3"}}, false, 0},
    ParseCase{"w{gt,1}gx", {{true, "", "w"}, {false, "gt", "g"}, {true, "", "x"}}, false, 0},
    ParseCase{"a{t1}b", {{true, "", "a"}}, true, 0},
    ParseCase{"x{t,1", {{true, "", "x"}}, false, 5},
    ParseCase{"{t,x}a", {}, false, 13},
    ParseCase{"{c,300}", {}, false, 5},
    ParseCase{"{a}b,1", {}, false, 5}));

TEST(Markup, MeasuringText)
{
    // Groups drop out and the text they govern stays. A group without a comma is dropped on its
    // own, and unterminated input is measured as written.
    EXPECT_EQ(MarkupMeasuringText("k{t,1}f"), "kf");
    EXPECT_EQ(MarkupMeasuringText("{c,178}"), "");
    EXPECT_EQ(MarkupMeasuringText("a{t1}b"), "ab");
    EXPECT_EQ(MarkupMeasuringText("x{t,1"), "x{t,1");
    EXPECT_EQ(MarkupMeasuringText("a{g,1}b{h,1}2"), "ab2");
}

TEST(Markup, ExponentRule)
{
    {
        const LocaleScope english(English());
        // The group count is the length of the signed exponent: "+03" gives 3 and "-5" gives 2.
        EXPECT_EQ(ExponentMarkup("1.5E+03").value_or("-"), "1.5*10{h,3}+03");
        EXPECT_EQ(ExponentMarkup("2.5e-5").value_or("-"), "2.5*10{h,2}-5");
        // Text without a mantissa or without an exponent part gives an empty optional.
        EXPECT_FALSE(ExponentMarkup("E12"));
        EXPECT_FALSE(ExponentMarkup("150"));
    }
    const LocaleScope german(German());
    // Under German the comma stays in the mantissa.
    EXPECT_EQ(ExponentMarkup("1,23E+03").value_or("-"), "1,23*10{h,3}+03");
}
