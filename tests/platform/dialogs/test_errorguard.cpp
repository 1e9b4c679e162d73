/*
 * Tests the error guard, which runs a routine as separate steps. When a step throws, a message box
 * built from a GuardSpec is shown. The scripted answer then decides what happens: OK runs the next
 * step, and Cancel ends the routine so that Guarded returns false. Each test loads answers into a
 * ScriptedDialogService and afterwards reads the boxes it recorded. The tests also cover the box
 * text and look, silenced numbers, how standard exceptions are mapped, error texts in each
 * language and checked division.
 */
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/Locale.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <variant>

namespace {
// Only the title is set. Every other field keeps its default, which the box test pins as OK plus
// Cancel, the exclamation icon and the prefix "VB-Error: ".
GuardSpec spec()
{
    GuardSpec s;
    s.title = QStringLiteral("Datenfehler");
    return s;
}

// The text is always "Text <number>", so for number 91 the box reads "VB-Error: 91\nText 91".
void fail(int32_t number)
{
    throw VbError(number, QStringLiteral("Text %1").arg(number));
}

TEST(ErrorGuard, OkGoesOnWithTheNextStep)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK};
    std::vector<int> ran;
    const bool ok = Guarded(dialogs, spec(), [&](Guard& g) {
        g.step([&] { ran.push_back(1); });
        // The throw skips the rest of this lambda, so 2 is never pushed. After OK the third step
        // still runs.
        g.step([&] { fail(VbErr::Overflow); ran.push_back(2); });
        g.step([&] { ran.push_back(3); });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
}

TEST(ErrorGuard, CancelLeavesTheRoutineWhichReturnsFalse)
{
    ScriptedDialogService dialogs;
    // Each box takes the next scripted answer; this Cancel answers the second step's error.
    dialogs.msgAnswers = {MsgResult::Cancel};
    std::vector<int> ran;
    const bool ok = Guarded(dialogs, spec(), [&](Guard& g) {
        g.step([&] { ran.push_back(1); });
        g.step([&] { fail(VbErr::TypeMismatch); });
        g.step([&] { ran.push_back(3); });
        // This line is not reached either, because Cancel leaves the whole body and not just the
        // failing step.
        ran.push_back(4);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(ErrorGuard, BoxShowsPrefixNumberLineBreakAndTextWithTheSpecsLook)
{
    struct Case {
        GuardSpec spec;
        VbError error;
        const char* text;
    };
    GuardSpec okOnly = spec();
    okOnly.prefix = QStringLiteral("VB-Fehler: ");
    okOnly.buttons = MsgButtons::OK;
    okOnly.icon = MsgIcon::None;
    okOnly.title = QStringLiteral("Berechnung");
    GuardSpec fixed = spec();
    fixed.fixedText = QStringLiteral("Werte können nicht eingelesen werden!");
    // The second case shows a negative number printed with its sign. The third shows that
    // fixedText replaces prefix, number and text alike, so that error needs no text of its own.
    const Case cases[] = {
        {spec(), VbError(VbErr::Overflow, QStringLiteral("Überlauf")), "VB-Error: 6\nÜberlauf"},
        {okOnly, VbError(VbErr::DbUnknownColumn, QStringLiteral("no such column: X")),
         "VB-Fehler: -2147217904\nno such column: X"},
        {fixed, VbError(VbErr::Overflow), "Werte können nicht eingelesen werden!"},
    };
    for (const Case& c : cases) {
        ScriptedDialogService dialogs;
        dialogs.msgAnswers = {MsgResult::OK};
        EXPECT_EQ(ShowErrorBox(dialogs, c.spec, c.error), MsgResult::OK);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        const MsgBoxRequest box = dialogs.boxes()[0];
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.title, c.spec.title);
        EXPECT_EQ(box.buttons, c.spec.buttons);
        EXPECT_EQ(box.icon, c.spec.icon);
    }
    // The defaults: OK and Cancel with the exclamation icon.
    EXPECT_EQ(spec().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(spec().icon, MsgIcon::Exclamation);
    EXPECT_EQ(spec().prefix, QStringLiteral("VB-Error: "));
}

TEST(ErrorGuard, FailedTestEntersItsBranchAndFailedLoopConditionEndsTheLoop)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK, MsgResult::OK};
    bool entered = false;
    int rounds = 0;
    const bool ok = Guarded(dialogs, spec(), [&](Guard& g) {
        // A condition that throws counts as true once OK is answered, so the branch is entered. A
        // loop condition that throws counts as false, so throwing on the third call stops rounds
        // at 2.
        if (g.test([]() -> bool { throw VbError(VbErr::Overflow); }))
            entered = true;
        EXPECT_FALSE(g.test([] { return false; }));
        while (g.loop([&]() -> bool {
            if (rounds == 2)
                throw VbError(VbErr::NoCurrentRecord);
            return true;
        }))
            ++rounds;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(entered);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(dialogs.boxes().size(), 2u);   // one box each, no chain
}

TEST(ErrorGuard, ValueFallsBackAfterOk)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK};
    Guarded(dialogs, spec(), [&](Guard& g) {
        // When the callable throws and OK is answered, the fallback 7 is returned. A callable that
        // returns normally gives its own value.
        EXPECT_EQ(g.value<int>([]() -> int { throw VbError(VbErr::Overflow); }, 7), 7);
        EXPECT_EQ(g.value<int>([] { return 3; }, 7), 3);
    });
}

TEST(ErrorGuard, SilencedNumbersLeaveWithoutABox)
{
    ScriptedDialogService dialogs;
    GuardSpec s = spec();
    // A silenced number ends the routine at once and shows no box, and Guarded returns false. This
    // holds even after an earlier error in the same run was answered with OK.
    s.silenced = {VbErr::InvalidProperty, VbErr::DialogCancelled};
    dialogs.msgAnswers = {MsgResult::OK};
    for (const int32_t silent : {VbErr::InvalidProperty, VbErr::DialogCancelled}) {
        std::vector<int> ran;
        const bool ok = Guarded(dialogs, s, [&](Guard& g) {
            g.step([] { fail(VbErr::Overflow); });   // shown, and OK goes on
            g.step([&] { ran.push_back(2); });
            g.step([&] { fail(silent); });
            g.step([&] { ran.push_back(4); });
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(ran, (std::vector<int>{2}));
        // The answers are refilled because each iteration's Overflow box uses up the only one.
        dialogs.msgAnswers = {MsgResult::OK};
    }
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(QStringLiteral("VB-Error: 6\n")));
    // For a silenced number ShowErrorBox shows nothing and returns Cancel, so the box count stays
    // at 2.
    EXPECT_EQ(ShowErrorBox(dialogs, s, VbError(VbErr::DialogCancelled)), MsgResult::Cancel);
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    dialogs.msgAnswers.clear();
}

TEST(ErrorGuard, ErrorOutsideAnyStepShowsItsBoxAndEndsTheRoutine)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK};
    bool after = false;
    const bool ok = Guarded(dialogs, spec(), [&](Guard&) {
        // An error thrown outside any step still gets its box. OK cannot resume here, though: the
        // body is left and Guarded returns false.
        fail(VbErr::ObjectNotSet);
        after = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, QStringLiteral("VB-Error: 91\nText 91"));
}

TEST(ErrorGuard, OtherFailuresAreReportedNotSwallowed)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK, MsgResult::OK};
    const bool ok = Guarded(dialogs, spec(), [&](Guard& g) {
        // A std::bad_variant_access is reported as 13. A std::runtime_error is reported as 51,
        // with its message at the end of the text. After OK neither one ends the routine, so ok
        // stays true.
        g.step([] { (void)std::get<int>(std::variant<int, double>(1.0)); });
        g.step([] { throw std::runtime_error("broken"); });
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(QStringLiteral("VB-Error: 13\n")));
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith(QStringLiteral("VB-Error: 51\n")));
    EXPECT_TRUE(dialogs.boxes()[1].text.endsWith(QStringLiteral("broken")));
}

TEST(ErrorGuard, TitleMayChangeWhileTheRoutineRuns)
{
    ScriptedDialogService dialogs;
    dialogs.msgAnswers = {MsgResult::OK};
    Guarded(dialogs, spec(), [&](Guard& g) {
        // The new title applies to boxes shown later in the same run.
        g.setTitle(QStringLiteral("&Neuberechnen"));
        g.step([] { fail(VbErr::Overflow); });
    });
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, QStringLiteral("&Neuberechnen"));
}

TEST(ErrorGuard, ErrorTextsFollowTheProgramLanguage)
{
    struct Case {
        int32_t number;
        const char* german;
        const char* english;
    } cases[] = {
        {VbErr::Overflow, "Überlauf", "Overflow"},
        {VbErr::TypeMismatch, "Typen unverträglich", "Type mismatch"},
        {VbErr::DivisionByZero, "Division durch Null", "Division by zero"},
        {VbErr::InvalidNull, "Unzulässige Verwendung von Null", "Invalid use of Null"},
        {VbErr::InvalidArrayIndex, "Unzulässiger Index für Eigenschaftenfeld", "Invalid property array index"},
        {12345, "Anwendungs- oder objektdefinierter Fehler", "Application-defined or object-defined error"},
    };
    const LocaleScope restore(ProgramLocale());
    // A number with no text of its own, such as 12345, gets the generic application-defined text
    // in either language.
    for (const auto& c : cases) {
        SetProgramLocale(QLocale(QLocale::German, QLocale::Austria));
        EXPECT_EQ(VbError(c.number).text(), QString::fromUtf8(c.german));
        SetProgramLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(VbError(c.number).text(), QString::fromUtf8(c.english));
    }
}

TEST(ErrorGuard, CheckedArithmetic)
{
    // VbErrorOf runs the callable and returns the number of the VbError it throws.
    const auto errorOf = [](double a, double b) { return VbErrorOf([&] { CheckedDiv(a, b); }); };
    EXPECT_EQ(CheckedDiv(1.0, 4.0), 0.25);
    EXPECT_EQ(errorOf(1.0, 0.0), VbErr::DivisionByZero);
    // 0/0 gives NaN, and 1e308/1e-10 would be 1e318, past the largest double near 1.8e308. Both
    // count as overflow, not as division by zero.
    EXPECT_EQ(errorOf(0.0, 0.0), VbErr::Overflow);
    EXPECT_EQ(errorOf(1e308, 1e-10), VbErr::Overflow);
    EXPECT_THROW(CheckedFinite(std::nan("")), VbError);
    EXPECT_EQ(SngDiv(1.0, 4.0), 0.25f);
    // The quotient of the next check, 1e60, fits a double but exceeds the Single maximum of about
    // 3.4e38.
    EXPECT_EQ(VbErrorOf([] { SngDiv(0.0, 0.0); }), VbErr::Overflow);
    EXPECT_EQ(VbErrorOf([] { SngDiv(1e30, 1e-30); }), VbErr::Overflow);   // beyond the Single range
}
}
