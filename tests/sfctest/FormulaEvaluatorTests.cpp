/*
 * Tests CFormulaEvaluator by running the same steps its callers use. Normalize rewrites a typed
 * formula in place and answers -1 when it accepts it or the index it refuses. GetDepth reports the
 * parenthesis balance, Evaluate consumes the normalised text and GetError gives the verdict.
 * Parameterised tables pin exact rewrites, values and error codes, and direct calls to CanPush and
 * ApplyOperator check the precedence table and the value stack. Long and random texts check that
 * the work stays linear and that every failure answers 0.0 with a known error code.
 * GenerateFormula feeds a recursive-descent FormulaModel, which acts as an independent oracle for
 * the evaluator.
 */
#include "FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "ThreadCpuTime.h"

namespace
{
// Pi to double precision; it gives the expected values for P and the model's degree-to-radian
// factor.
const double kPi = 3.141592653589793;

// Everything one RunFormula pass observes, so a test can check the verdict, the depth, the
// rewritten text and the result together.
struct Outcome
{
    // -1 when Normalize accepted the text, otherwise the index it refused.
    int nNormalize = 0;
    // Opens minus closes after Normalize: 1 for "(1", -1 for "1)", and 0 when balanced.
    int nDepth = 0;
    // Captured before Evaluate, because Evaluate is expected to leave the string empty.
    std::string strNormalized;
    // The tables expect exactly 0.0 here whenever nError is set.
    double dValue = 0.0;
    // 0, FORMULA_ERROR_SYNTAX or FORMULA_ERROR_DOMAIN; the random test accepts no other code.
    int nError = 0;
};

// The callers' sequence: normalise a copy, evaluate the normalised text.
Outcome RunFormula(const std::string& strFormula)
{
    Outcome outcome;
    CFormulaEvaluator evaluator;
    // Normalize rewrites its argument, so a copy keeps strFormula intact for the failure messages.
    std::string text(strFormula);
    outcome.nNormalize = evaluator.Normalize(text);
    outcome.nDepth = evaluator.GetDepth();
    outcome.strNormalized = text;
    // Evaluate runs even after a refusal, as one dialog does, and it reads the rewritten text, not
    // the input.
    outcome.dValue = evaluator.Evaluate(text);
    outcome.nError = evaluator.GetError();
    // Evaluate must consume its text whatever the verdict, and the formula is printed if it does
    // not.
    EXPECT_TRUE(text.empty()) << strFormula;
    return outcome;
}

// One row: the input as typed, the text Normalize must leave, and either a value (nError 0) or an
// error code, in which case the value must be 0.0.
struct FormulaCase
{
    const char* pszInput;
    const char* pszNormalized;
    // Compared only when nError is 0.
    double dValue;
    int nError;
};

// Prints only the quoted input, so gtest names a failing parameter by its formula.
std::ostream& operator<<(std::ostream& os, const FormulaCase& c)
{
    return os << '"' << c.pszInput << '"';
}

// Parameterised fixture; each INSTANTIATE_TEST_SUITE_P below supplies rows for
// NormalisesAndEvaluates.
class FormulaTable : public testing::TestWithParam<FormulaCase>
{
};

// Every row must be accepted by Normalize with balanced parentheses; inputs that Normalize refuses
// belong in NormalizeRefuses.
TEST_P(FormulaTable, NormalisesAndEvaluates)
{
    const FormulaCase& c = GetParam();
    const Outcome outcome = RunFormula(c.pszInput);
    EXPECT_EQ(-1, outcome.nNormalize);
    EXPECT_EQ(0, outcome.nDepth);
    EXPECT_EQ(c.pszNormalized, outcome.strNormalized);
    EXPECT_EQ(c.nError, outcome.nError);
    // Relative tolerance: for 2*pi the allowed error is 1e-12*(1+6.283), about 7.3e-12, and a
    // result near 0 gets an absolute 1e-12.
    if (c.nError == 0)
        EXPECT_NEAR(c.dValue, outcome.dValue, 1e-12 * (1.0 + std::fabs(c.dValue)));
    else
        EXPECT_EQ(0.0, outcome.dValue);
}

// The grammar's own examples, with the rows whose formula leaves a value
// without an operator refused instead of answering its last value.
INSTANTIATE_TEST_SUITE_P(
    Grammar, FormulaTable,
    testing::Values(FormulaCase{"2,5*(3+1.2)", "2.5*(3+1.2)", 10.5, 0}, FormulaCase{"2(3)", "2*(3)", 6.0, 0},
                    FormulaCase{"(2)3", "(2)*3", 6.0, 0}, FormulaCase{"(2)pi", "(2)*P", 6.283185307179586, 0},
                    FormulaCase{"-2^2", "N2^2", 4.0, 0}, FormulaCase{"2*(-3)", "2*(N3)", -6.0, 0},
                    FormulaCase{"2^3^2", "2^3^2", 64.0, 0}, FormulaCase{"10-2-3", "10-2-3", 5.0, 0},
                    FormulaCase{"8/2/2", "8/2/2", 2.0, 0}, FormulaCase{"200*10%", "200*10%", 20.0, 0},
                    FormulaCase{"10%+5", "10%+5", 5.1, 0}, FormulaCase{"5%3", "5%3", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"sin(30)", "S(30)", 0.5, 0}, FormulaCase{"SIN(30)+1", "S(30)+1", 1.5, 0},
                    FormulaCase{"2pi", "2P", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"2sin(30)", "2S(30)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"ln(0)", "L(0)", 0.0, FORMULA_ERROR_DOMAIN},
                    FormulaCase{"log(-1)", "l(N1)", 0.0, FORMULA_ERROR_DOMAIN},
                    FormulaCase{"5/0", "5/0", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"5/(2-2)", "5/(2-2)", 0.0, FORMULA_ERROR_SYNTAX}));

// Functions, precedence and number forms beyond the examples.
INSTANTIATE_TEST_SUITE_P(
    Operators, FormulaTable,
    testing::Values(FormulaCase{"1+2*3", "1+2*3", 7.0, 0}, FormulaCase{"2*3+1", "2*3+1", 7.0, 0},
                    FormulaCase{"2+3^2", "2+3^2", 11.0, 0}, FormulaCase{"2*3^2", "2*3^2", 18.0, 0},
                    FormulaCase{"(1+2)*(3+4)", "(1+2)*(3+4)", 21.0, 0}, FormulaCase{"((2))", "((2))", 2.0, 0},
                    FormulaCase{"cos(60)*4", "C(60)*4", 2.0, 0}, FormulaCase{"Tan(45)", "T(45)", 1.0, 0},
                    FormulaCase{"ln(1)", "L(1)", 0.0, 0}, FormulaCase{"LOG(1000)", "l(1000)", 3.0, 0},
                    FormulaCase{"Pi", "P", kPi, 0}, FormulaCase{"pi*2", "P*2", 2 * kPi, 0},
                    FormulaCase{"(1)sin(90)", "(1)*S(90)", 1.0, 0}, FormulaCase{"-sin(30)", "NS(30)", -0.5, 0},
                    FormulaCase{"0,5+1.25", "0.5+1.25", 1.75, 0}, FormulaCase{"(2.)*3", "(2.)*3", 6.0, 0},
                    FormulaCase{"(.5)*2", "(.5)*2", 1.0, 0}, FormulaCase{"2*.5", "2*.5", 1.0, 0},
                    FormulaCase{"007", "007", 7.0, 0}, FormulaCase{"50%", "50%", 0.5, 0},
                    FormulaCase{"(-8)^(1/3)", "(N8)^(1/3)", 0.0, FORMULA_ERROR_DOMAIN}));

// Mended faults: a formula that leaves a value without its operator, a number
// with a second decimal point, an operator without its operand, and results
// that are not finite numbers.
INSTANTIATE_TEST_SUITE_P(Refused, FormulaTable,
                         testing::Values(FormulaCase{"(2)(3)", "(2)(3)", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"(2)ln(3)", "(2)L(3)", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"2log(3)", "2l(3)", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"1.2.3", "1.2.3", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"1..2", "1..2", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"2,5,1", "2.5.1", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"3+1.2.3", "3+1.2.3", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{")(", ")(", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"1)+(2", "1)+(2", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"-", "N", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"(-)", "(N)", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"(%)", "(%)", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"2+", "2+", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"2+^3", "2+^3", 0.0, FORMULA_ERROR_SYNTAX},
                                         FormulaCase{"10^400", "10^400", 0.0, FORMULA_ERROR_DOMAIN},
                                         FormulaCase{"(0-8)^0.5", "(0-8)^0.5", 0.0, FORMULA_ERROR_DOMAIN},
                                         FormulaCase{"0^(-1)", "0^(N1)", 0.0, FORMULA_ERROR_DOMAIN},
                                         FormulaCase{"10^300*10^300", "10^300*10^300", 0.0, FORMULA_ERROR_DOMAIN}));

// An operator inside parentheses takes its operands from inside them only; it
// does not borrow a value standing before the "(".
INSTANTIATE_TEST_SUITE_P(
    OperandsStayInsideParentheses, FormulaTable,
    testing::Values(FormulaCase{"(2)(3+)", "(2)(3+)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"2sin(3+)", "2S(3+)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"2ln(3*)", "2L(3*)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"(4)(^2)", "(4)(^2)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"(2)(^2^3)", "(2)(^2^3)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"2^(3-)", "2^(3-)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"(2)(%)", "(2)(%)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"1+((2)(3/))", "1+((2)(3/))", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"(2)(3)+1", "(2)(3)+1", 0.0, FORMULA_ERROR_SYNTAX},
                    // nor a value left over by a missing operator, which would hide both faults
                    FormulaCase{"(2)(3)-", "(2)(3)-", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"2pi-", "2P-", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"sin(7)(3)-1", "S(7)(3)-1", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"(1+2pi-)", "(1+2P-)", 0.0, FORMULA_ERROR_SYNTAX},
                    FormulaCase{"5%3%", "5%3%", 0.0, FORMULA_ERROR_SYNTAX},
                    // operators whose operands are all inside, or outside around the parentheses
                    FormulaCase{"2(3+1)", "2*(3+1)", 8.0, 0}, FormulaCase{"((2)+(3))*2", "((2)+(3))*2", 10.0, 0},
                    FormulaCase{"2*(3+(4))", "2*(3+(4))", 14.0, 0}, FormulaCase{"-(2+3)", "N(2+3)", -5.0, 0},
                    FormulaCase{"(2)^(3)", "(2)^(3)", 8.0, 0}, FormulaCase{"(50)%", "(50)%", 0.5, 0},
                    FormulaCase{"2*sin(-(30))", "2*S(N(30))", -1.0, 0},
                    FormulaCase{"(2+(3*(4-(1))))", "(2+(3*(4-(1))))", 11.0, 0}));

// An input and the verdict Normalize must give it: the index of the first character it cannot
// place, or -1 for texts it accepts, such as "" and "1%2%3".
struct RefusedCase
{
    const char* pszInput;
    // For "2*-3" this is 2, the minus standing right after an operator; for "(1)()" it is 4, the
    // ")" of an empty pair.
    int nIndex;
};

// Names a failing parameter by its quoted input, like the FormulaCase printer.
std::ostream& operator<<(std::ostream& os, const RefusedCase& c)
{
    return os << '"' << c.pszInput << '"';
}

class NormalizeRefuses : public testing::TestWithParam<RefusedCase>
{
};

// Only the verdict is checked here; the rewritten text, the depth and Evaluate are left to other
// tests.
TEST_P(NormalizeRefuses, AtTheOffendingIndex)
{
    const RefusedCase& c = GetParam();
    CFormulaEvaluator evaluator;
    std::string text(c.pszInput);
    EXPECT_EQ(c.nIndex, evaluator.Normalize(text));
}

INSTANTIATE_TEST_SUITE_P(Grammar, NormalizeRefuses,
                         testing::Values(RefusedCase{"2*-3", 2}, RefusedCase{"%5", 0}, RefusedCase{"sin(", 0},
                                         RefusedCase{"()", 1}, RefusedCase{"()5", 1}, RefusedCase{"1 + 2", 1},
                                         RefusedCase{"", -1}, RefusedCase{"2^-1", 2}, RefusedCase{"+1", 0},
                                         RefusedCase{"*2", 0}, RefusedCase{"1+*2", 2}, RefusedCase{".5", 0},
                                         RefusedCase{"5.", 1}, RefusedCase{"1+.", 2}, RefusedCase{"2.+1", 2},
                                         RefusedCase{"1%2%3", -1}, RefusedCase{"(%5)", 1}, RefusedCase{"^2", 0},
                                         RefusedCase{"2^", 1}, RefusedCase{"sqrt(4)", 0}, RefusedCase{"sin30", 0},
                                         RefusedCase{"sinx(3)", 0}, RefusedCase{"ln(", 0}, RefusedCase{"lg(10)", 0},
                                         RefusedCase{"pi2", 0}, RefusedCase{"p", 0}, RefusedCase{"2x", 1},
                                         RefusedCase{"1e3", 1}, RefusedCase{"2\xB3", 1}, // a Windows-1250 letter
                                         RefusedCase{"(1)()", 4}));

// A refusal stops partway. "2(3)+1,5 x" has already gained its "*" and its decimal point, so 9
// indexes the rewritten text, where the blank now stands; in the input the blank stood at 8.
TEST(FormulaNormalize, RefusalLeavesTheTextAsRewrittenSoFar)
{
    CFormulaEvaluator evaluator;
    std::string text("2(3)+1,5 x");
    EXPECT_EQ(9, evaluator.Normalize(text));
    EXPECT_EQ("2*(3)+1.5 x", text);
    EXPECT_EQ(' ', text[9]);
}

// GetTokenCount counts parentheses, binary operators, N and inserted "*", but not numbers, P,
// function letters or "%". The rows also show that an unbalanced text still passes with its depth.
TEST(FormulaNormalize, CountsTokensAndDepth)
{
    struct
    {
        const char* pszInput;
        int nTokens;
        int nDepth;
    } const cases[] = {
        {"12.5", 0, 0},       {"2(3)", 3, 0}, // inserted "*", "(", ")"
        {"(2)pi", 3, 0},                      // "(", ")", inserted "*"
        {"-2^2", 2, 0},                       // "N", "^"
        {"sin(30)+5%", 3, 0},                 // "(", ")", "+"; functions and "%" are not counted
        {"(1", 1, 1},         {"((1)", 3, 1}, {")(", 2, 0}, {"1)", 1, -1},
    };
    for (const auto& c : cases)
    {
        CFormulaEvaluator evaluator;
        std::string text(c.pszInput);
        // An ASSERT inside the loop returns from the whole test, so no later case runs after the
        // first refusal.
        ASSERT_EQ(-1, evaluator.Normalize(text)) << c.pszInput;
        EXPECT_EQ(c.nTokens, evaluator.GetTokenCount()) << c.pszInput;
        EXPECT_EQ(c.nDepth, evaluator.GetDepth()) << c.pszInput;
    }
}

// Normalize accepts unbalanced texts and reports them only through GetDepth, so a caller must
// check the depth as well as the verdict.
TEST(FormulaNormalize, UnbalancedTextsPassWithTheirDepthForTheCallerToRefuse)
{
    const Outcome open = RunFormula("(1");
    EXPECT_EQ(-1, open.nNormalize);
    EXPECT_EQ(1, open.nDepth);
    // Evaluated all the same (one dialog does not look at the verdict), the
    // unclosed "(" is a syntax error rather than a value.
    EXPECT_EQ(FORMULA_ERROR_SYNTAX, open.nError);
    EXPECT_EQ(0.0, open.dValue);
}

// An evaluator may be reused, and each Evaluate must reset the error code left by the previous
// one.
TEST(FormulaEvaluate, ClearsTheErrorOfAnEarlierFormula)
{
    CFormulaEvaluator evaluator;
    std::string text("5/0");
    evaluator.Evaluate(text);
    ASSERT_EQ(FORMULA_ERROR_SYNTAX, evaluator.GetError());
    // The first Evaluate emptied text, so it is filled again.
    text = "5/2";
    EXPECT_EQ(2.5, evaluator.Evaluate(text));
    EXPECT_EQ(0, evaluator.GetError());
}

// One dialog evaluates the text without looking at Normalize's answer, so
// Evaluate meets texts that were never normalised or only partly.
TEST(FormulaEvaluate, RefusesTextsThatAreNotNormalised)
{
    // Each text must be refused as a whole: blanks, unknown characters, and lowercase names such
    // as "sin" and "pi" that only Normalize turns into S and P. "#" also appears as a stack top in
    // the CanPush table.
    const char* const texts[] = {"", "1 + 2", "abc", "sin(30)", "2*x", "#", "2#3", "pi", "\xB9"};
    for (const char* pszText : texts)
    {
        CFormulaEvaluator evaluator;
        std::string text(pszText);
        EXPECT_EQ(0.0, evaluator.Evaluate(text)) << pszText;
        EXPECT_EQ(FORMULA_ERROR_SYNTAX, evaluator.GetError()) << pszText;
        // Refused texts are consumed as well.
        EXPECT_TRUE(text.empty());
    }
}

TEST(FormulaEvaluate, ReadsNumbersWithAPointWhateverTheLocale)
{
    // Copied, because the string that setlocale returns may be overwritten by the next setlocale
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A host may switch to a locale with a decimal comma.
    const char* const locales[] = {"pl_PL.UTF-8", "pl_PL", "Polish_Poland.1250", "Polish", "de_DE.UTF-8"};
    bool bSwitched = false;
    // Keeps the first locale that exists and uses a comma. A locale that exists but uses a point
    // stays set only until the next one is tried.
    for (const char* pszLocale : locales)
    {
        if (std::setlocale(LC_ALL, pszLocale) && std::localeconv()->decimal_point[0] == ',')
        {
            bSwitched = true;
            break;
        }
    }
    CFormulaEvaluator evaluator;
    std::string text;
    // Normalize turns the comma into a point, so Evaluate sees "2.5+0.25"; a number reader that
    // follows the locale's decimal comma would stop at the point.
    ASSERT_EQ(-1, evaluator.Normalize(text = "2,5+0.25"));
    const double dValue = evaluator.Evaluate(text);
    // Restored right after the one call that depends on the locale, before the checks.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(2.75, dValue);
    EXPECT_EQ(0, evaluator.GetError());
    // Skipped only after running, so the arithmetic is still checked under whatever locale is in
    // effect when no comma locale exists.
    if (!bSwitched)
        GTEST_SKIP() << "no locale with a decimal comma on this system";
}

// Four hundred nines exceed the largest double, about 1.8e308, so that number alone is a domain
// error. Four hundred zeros after the point underflow to 0 and add nothing to 2. A 1 in the 301st
// decimal place rounds away, leaving exactly 1.0.
TEST(FormulaEvaluate, NumbersTooLongForADouble)
{
    const Outcome huge = RunFormula(std::string(400, '9'));
    EXPECT_EQ(FORMULA_ERROR_DOMAIN, huge.nError);
    EXPECT_EQ(0.0, huge.dValue);

    const Outcome tiny = RunFormula("0." + std::string(400, '0') + "1+2");
    EXPECT_EQ(0, tiny.nError);
    EXPECT_EQ(2.0, tiny.dValue);

    const Outcome precise = RunFormula("1." + std::string(300, '0') + "1");
    EXPECT_EQ(0, precise.nError);
    EXPECT_EQ(1.0, precise.dValue);
}

// CanPush(incoming, top) answers 1 when the incoming symbol is pushed over the stack top and 0
// when the top must be applied first; over "#" or "(" every symbol is pushed.
TEST(FormulaCanPush, Table)
{
    CFormulaEvaluator evaluator;
    const std::string incoming = "+-*/^%()NSCTLl";
    for (char c : incoming)
    {
        EXPECT_EQ(1, evaluator.CanPush(c, '#')) << c;
        EXPECT_EQ(1, evaluator.CanPush(c, '(')) << c;
    }
    const std::string tops = "+-*/^%NSCTLl";
    for (char t : tops)
    {
        // "%", parentheses, N and the function letters are pushed over any operator top.
        for (char c : std::string("%()CLNSTl"))
            EXPECT_EQ(1, evaluator.CanPush(c, t)) << c << " over " << t;
        // "+" and "-" never go over an operator, so sums group from the left: "10-2-3" applies
        // 10-2 before the 3 arrives.
        for (char c : std::string("+-"))
            EXPECT_EQ(0, evaluator.CanPush(c, t)) << c << " over " << t;
        const bool bAdditive = t == '+' || t == '-';
        // "*" and "/" go only over "+" and "-", and are applied before "+" and "-" can be pushed
        // after them.
        EXPECT_EQ(bAdditive ? 1 : 0, evaluator.CanPush('*', t)) << "* over " << t;
        EXPECT_EQ(bAdditive ? 1 : 0, evaluator.CanPush('/', t)) << "/ over " << t;
        const bool bArithmetic = bAdditive || t == '*' || t == '/';
        // "^" goes over the four arithmetic operators but not over "^", N, a function or "%", so
        // "2^3^2" groups as (2^3)^2 = 64 and "-2^2" as (-2)^2 = 4.
        EXPECT_EQ(bArithmetic ? 1 : 0, evaluator.CanPush('^', t)) << "^ over " << t;
    }
}

// ApplyOperator(op, values, count) works on the top of a value stack. A binary operator pops two
// values and pushes one (7 and 2 leave count 2). A unary one replaces the top, so count stays 3.
// Trigonometric functions take degrees, and '(' and '?' leave the stack unchanged yet still answer
// 1.
TEST(FormulaApplyOperator, ComputesOnTheTopValues)
{
    struct
    {
        char cOperator;
        double a, b;
        int nCountAfter;
        double dTop;
    } const cases[] = {
        {'+', 7, 2, 2, 9},    {'-', 7, 2, 2, 5},   {'*', 7, 2, 2, 14}, {'/', 7, 2, 2, 3.5},  {'^', 7, 2, 2, 49},
        {'%', 7, 2, 3, 0.02}, {'N', 7, 2, 3, -2},  {'S', 7, 90, 3, 1}, {'C', 7, 180, 3, -1}, {'T', 7, 45, 3, 1},
        {'L', 7, 1, 3, 0},    {'l', 7, 100, 3, 2}, {'(', 7, 2, 3, 2},  {'?', 7, 2, 3, 2},
    };
    for (const auto& c : cases)
    {
        CFormulaEvaluator evaluator;
        // values[0] = 100 lies below the operands and must stay 100, which shows that no operator
        // reaches deeper than its own operands.
        double values[3] = {100, c.a, c.b};
        int nCount = 3;
        EXPECT_EQ(1, evaluator.ApplyOperator(c.cOperator, values, nCount)) << c.cOperator;
        EXPECT_EQ(c.nCountAfter, nCount) << c.cOperator;
        EXPECT_NEAR(c.dTop, values[nCount - 1], 1e-12) << c.cOperator;
        EXPECT_EQ(100, values[0]) << c.cOperator;
        EXPECT_EQ(0, evaluator.GetError()) << c.cOperator;
    }
}

// One operand short, every operator must answer 0 with a syntax error and leave the count as it
// was.
TEST(FormulaApplyOperator, MissingOperandsFailInsideTheStack)
{
    // Sentinels around the stack show that nothing outside it is touched.
    for (char cOperator : std::string("+-*/^%NSCTLl"))
    {
        const bool bBinary = std::string("+-*/^").find(cOperator) != std::string::npos;
        // pValues starts at storage[1], so a write one slot below the stack, or one or two above
        // the single value, would change a sentinel.
        double storage[4] = {-1, 5, -1, -1};
        double* pValues = storage + 1;
        // Binary operators get one value and unary ones none, so each is exactly one operand
        // short.
        int nCount = bBinary ? 1 : 0;
        CFormulaEvaluator evaluator;
        EXPECT_EQ(0, evaluator.ApplyOperator(cOperator, pValues, nCount)) << cOperator;
        EXPECT_EQ(FORMULA_ERROR_SYNTAX, evaluator.GetError()) << cOperator;
        EXPECT_EQ(bBinary ? 1 : 0, nCount) << cOperator;
        EXPECT_EQ(-1, storage[0]) << cOperator;
        EXPECT_EQ(5, storage[1]) << cOperator;
        EXPECT_EQ(-1, storage[2]) << cOperator;
    }
}

// Every failure leaves both operands on the stack. Division by zero is a syntax error, while a
// logarithm of zero or below, a negative base with a fractional power, and an overflowing result
// such as 1e200*1e200 are domain errors.
TEST(FormulaApplyOperator, DomainAndDivisionErrors)
{
    struct
    {
        char cOperator;
        double a, b;
        int nError;
    } const cases[] = {
        {'/', 1, 0, FORMULA_ERROR_SYNTAX},         {'/', 0, 0, FORMULA_ERROR_SYNTAX},
        {'L', 1, 0, FORMULA_ERROR_DOMAIN},         {'l', 1, -2, FORMULA_ERROR_DOMAIN},
        {'^', -8, 0.5, FORMULA_ERROR_DOMAIN},      {'^', 10, 400, FORMULA_ERROR_DOMAIN},
        {'*', 1e200, 1e200, FORMULA_ERROR_DOMAIN}, {'/', 1e300, 1e-300, FORMULA_ERROR_DOMAIN},
    };
    for (const auto& c : cases)
    {
        CFormulaEvaluator evaluator;
        double values[2] = {c.a, c.b};
        int nCount = 2;
        // The message shows the operator and the right operand, which tells apart the two "/" and
        // "^" rows.
        EXPECT_EQ(0, evaluator.ApplyOperator(c.cOperator, values, nCount)) << c.cOperator << c.b;
        EXPECT_EQ(c.nError, evaluator.GetError()) << c.cOperator << c.b;
        EXPECT_EQ(2, nCount);
    }
}

TEST(FormulaLongTexts, DeepNestingAndLongSumsEvaluateInLinearTime)
{
    const int nDepth = 200000;
    // CPU time of this thread, so the limit does not depend on how busy the machine is.
    const double start = ThreadCpuSeconds();

    // 2(2(2(...(1)...))) inserts a "*" before every "(".
    std::string nested;
    for (int i = 0; i < nDepth; ++i)
        nested += "1(";
    // Closing all 200000 parentheses brings the depth back to 0, and the product of ones is 1.
    nested += "1" + std::string(nDepth, ')');
    Outcome outcome = RunFormula(nested);
    EXPECT_EQ(-1, outcome.nNormalize);
    EXPECT_EQ(0, outcome.nDepth);
    EXPECT_EQ(0, outcome.nError);
    EXPECT_EQ(1.0, outcome.dValue);

    // 200001 ones joined by "+": a long text with a shallow operator stack, which must sum to
    // exactly 200001.
    std::string sum = "1";
    for (int i = 0; i < nDepth; ++i)
        sum += "+1";
    outcome = RunFormula(sum);
    EXPECT_EQ(0, outcome.nError);
    EXPECT_EQ(nDepth + 1.0, outcome.dValue);

    // Right-nested powers and functions keep both stacks deep.
    std::string functions;
    // Each "-sin(" normalises to "NS(", nesting 200000 negated sines over 0; -0.0 compares equal
    // to 0.0.
    for (int i = 0; i < nDepth; ++i)
        functions += "-sin(";
    functions += "0" + std::string(nDepth, ')');
    outcome = RunFormula(functions);
    EXPECT_EQ(-1, outcome.nNormalize);
    EXPECT_EQ(0, outcome.nError);
    EXPECT_EQ(0.0, outcome.dValue);

    // 200000 closers followed by 200000 openers balance to depth 0, so Normalize accepts the text,
    // but Evaluate must refuse it within the same time budget.
    std::string closers = std::string(nDepth, ')') + std::string(nDepth, '(');
    outcome = RunFormula(closers);
    EXPECT_EQ(-1, outcome.nNormalize);
    EXPECT_EQ(FORMULA_ERROR_SYNTAX, outcome.nError);

    // Linear work is well under a second of the thread's time; a walk that
    // grows with the square of the length takes minutes.
    EXPECT_LT(ThreadCpuSeconds() - start, 20.0);
}

TEST(FormulaLongTexts, RandomTextsNeverCrashOrAnswerWithoutAVerdict)
{
    // Random texts over the formula alphabet, normalised or not; a fixed seed
    // keeps the run repeatable.
    const std::string alphabet = "0123456789.,+-*/^%()NSCTLlPpsincotaglx #";
    // A linear congruential step; the low 8 bits, whose periods are short, are dropped before the
    // remainder is taken.
    uint32_t nState = 12345;
    auto random = [&nState](uint32_t nRange) {
        nState = nState * 1664525u + 1013904223u;
        return (nState >> 8) % nRange;
    };
    // Counts texts that are fully accepted and evaluate without error.
    int nValid = 0;
    for (int nRound = 0; nRound < 20000; ++nRound)
    {
        std::string text;
        // Lengths run from 0 to 23, so the empty text is drawn too.
        const uint32_t nLength = random(24);
        for (uint32_t i = 0; i < nLength; ++i)
            text += alphabet[random(static_cast<uint32_t>(alphabet.size()))];
        const std::string input = text;

        CFormulaEvaluator evaluator;
        const int nIndex = evaluator.Normalize(text);
        // The verdict is -1 or an index no greater than the rewritten length.
        ASSERT_GE(nIndex, -1) << input;
        ASSERT_LE(nIndex, static_cast<int>(text.size())) << input;
        if (nRound % 2 == 1)
            text = input; // as the dialog that skips the verdict does
        const double dValue = evaluator.Evaluate(text);
        const int nError = evaluator.GetError();
        // No text may crash Evaluate, leave an unknown error code, a NaN or an infinity, and any
        // error must come with exactly 0.0.
        ASSERT_TRUE(nError == 0 || nError == FORMULA_ERROR_SYNTAX || nError == FORMULA_ERROR_DOMAIN) << input;
        ASSERT_TRUE(std::isfinite(dValue)) << input;
        if (nError != 0)
            ASSERT_EQ(0.0, dValue) << input;
        else if (nIndex == -1 && evaluator.GetDepth() == 0)
            ++nValid;
    }
    // Ensures that the drawn texts are not all refusals, so the checks above also covered real
    // evaluations.
    EXPECT_GT(nValid, 0);
}

// What the normalisation lets a user type and what the evaluator makes of it,
// side by side: a "%" standing before its operand is accepted by one only
// where the other computes it (the operand divided by 100), and refused by
// the normalisation where it stands before a number.
TEST(FormulaPercent, TheNormalisationAcceptsOnlyWhatTheEvaluatorComputes)
{
    // A row for one formula with "%": the verdict Normalize must give, the text it must leave, and
    // the result when it accepts.
    struct Case
    {
        const char* pszInput;
        int nNormalize; // -1 accepted, else the refused index
        const char* pszNormalized;
        double dValue;
        int nError;
    };
    // A "%" with no value before it divides what follows by 100: "5-%(2)" is 5-0.02 = 4.98,
    // "%%(2)" divides twice to give 4.9998, and "2^%(200)" is 2^2 = 4. A "%" at the start or right
    // before a digit is refused.
    const Case cases[] = {
        {"5-%(2)", -1, "5-%(2)", 4.98, 0},
        {"(%(2))", -1, "(%(2))", 0.02, 0},
        {"5*%sin(30)", -1, "5*%S(30)", 0.025, 0},
        {"5-%pi", -1, "5-%P", 5.0 - kPi / 100.0, 0},
        {"5-%,5", -1, "5-%.5", 4.995, 0},
        {"5-%%(2)", -1, "5-%%(2)", 4.9998, 0},
        {"5-%(2)%", -1, "5-%(2)%", 4.9998, 0},
        {"10%-%(50)", -1, "10%-%(50)", -0.4, 0},
        {"2^%(200)", -1, "2^%(200)", 4.0, 0},
        {"-%(50)", -1, "N%(50)", -0.5, 0},
        {"%(2)*3", 0, "%(2)*3", 0.0, 0},
        {"5-%2", 2, "5-%2", 0.0, 0},
        {"(%2)", 1, "(%2)", 0.0, 0},
        // operands missing on either side stay refused by the evaluator
        {"5-%", -1, "5-%", 0.0, FORMULA_ERROR_SYNTAX},
        {"(%)", -1, "(%)", 0.0, FORMULA_ERROR_SYNTAX},
        {"5-%+2", -1, "5-%+2", 0.0, FORMULA_ERROR_SYNTAX},
        {"(2)%(3)", -1, "(2)%(3)", 0.0, FORMULA_ERROR_SYNTAX},
    };
    for (const Case& c : cases)
    {
        CFormulaEvaluator evaluator;
        std::string text(c.pszInput);
        EXPECT_EQ(c.nNormalize, evaluator.Normalize(text)) << c.pszInput;
        EXPECT_EQ(c.pszNormalized, text) << c.pszInput;
        // Refused rows check only the verdict and the partly rewritten text.
        if (c.nNormalize != -1)
            continue;
        // Accepted rows must also be balanced before their value means anything.
        ASSERT_EQ(0, evaluator.GetDepth()) << c.pszInput;
        const double dValue = evaluator.Evaluate(text);
        EXPECT_EQ(c.nError, evaluator.GetError()) << c.pszInput;
        // Rows with an error expect 0.0, so this line also checks that a refusal answers zero.
        EXPECT_NEAR(c.dValue, dValue, 1e-12) << c.pszInput;
    }
}

// An independent model of the grammar on normalised texts, by recursive
// descent: sums of products of powers (all grouping from the left) of prefix
// operators ("N", the functions and a "%" that follows no operand) over a
// number, pi or a parenthesis, each followed by any "%". A parenthesis holds a whole formula of its own, so an
// operator never finds its operand outside it.
class FormulaModel
{
public:
    // m_nAt starts at 0 and moves forward as each rule consumes characters.
    explicit FormulaModel(const std::string& strText) : m_text(strText) {}

    // The value, or false when the model refuses the text or an operation fails.
    bool Evaluate(double& dValue)
    {
        // A text counts only if Sum consumed every character: "(2)(3)" stops after "(2)" at index
        // 3 and is refused.
        dValue = Sum();
        return !m_bFailed && m_nAt == m_text.size();
    }

private:
    // Answers '\0' past the end; it matches no rule, so every loop stops there.
    char Peek() const { return m_nAt < m_text.size() ? m_text[m_nAt] : '\0'; }

    // Marks the text refused; the returned 0 is never reported, because Evaluate then answers
    // false.
    double Fail()
    {
        m_bFailed = true;
        return 0.0;
    }

    // An infinite or NaN result fails, as the evaluator's domain errors do; "10^400" gives
    // infinity.
    double Checked(double dValue) { return std::isfinite(dValue) ? dValue : Fail(); }

    // Groups from the left: "10-2-3" is (10-2)-3 = 5.
    double Sum()
    {
        double dValue = Product();
        while (!m_bFailed && (Peek() == '+' || Peek() == '-'))
        {
            const char c = m_text[m_nAt++];
            const double b = Product();
            dValue = Checked(c == '+' ? dValue + b : dValue - b);
        }
        return dValue;
    }

    // Division by exactly zero fails before dividing, matching "5/(2-2)"; "8/2/2" is (8/2)/2 = 2.
    double Product()
    {
        double dValue = Power();
        while (!m_bFailed && (Peek() == '*' || Peek() == '/'))
        {
            const char c = m_text[m_nAt++];
            const double b = Power();
            if (c == '/' && b == 0.0)
                return Fail();
            dValue = Checked(c == '*' ? dValue * b : dValue / b);
        }
        return dValue;
    }

    // "^" also groups from the left, and each operand is a Prefixed, so "N2^2" is (-2)^2 = 4 and
    // "2^3+1" raises only the 3.
    double Power()
    {
        double dValue = Prefixed();
        while (!m_bFailed && Peek() == '^')
        {
            ++m_nAt;
            dValue = Checked(std::pow(dValue, Prefixed()));
        }
        return dValue;
    }

    // A prefix operator takes the whole Prefixed after it, trailing "%" included: "%(2)%" divides
    // (2) by 100 twice, giving 0.0002.
    double Prefixed()
    {
        const char c = Peek();
        if (c == 'N' || c == 'S' || c == 'C' || c == 'T' || c == 'L' || c == 'l' || c == '%')
        {
            ++m_nAt;
            const double b = Prefixed();
            // Degrees to radians for the trigonometric cases: 30 becomes pi/6, so S(30) is 0.5.
            const double dRadians = b * kPi / 180.0;
            switch (c)
            {
            case 'N':
                return -b;
            case '%':
                return b / 100.0;
            case 'S':
                return Checked(std::sin(dRadians));
            case 'C':
                return Checked(std::cos(dRadians));
            case 'T':
                return Checked(std::tan(dRadians));
            default:
                // Both logarithms fail at zero or below before calling log, as "ln(0)" and
                // "log(N1)" are refused.
                return b <= 0.0 ? Fail() : Checked(c == 'L' ? std::log(b) : std::log10(b));
            }
        }
        double dValue = Primary();
        // A trailing "%" binds tighter than any binary operator: "200*10%" is 200*0.1 = 20.
        while (!m_bFailed && Peek() == '%')
        {
            ++m_nAt;
            dValue /= 100.0;
        }
        return dValue;
    }

    // A parenthesis holds a whole Sum of its own, so an operator inside it never finds an operand
    // outside it.
    double Primary()
    {
        const char c = Peek();
        if (c == 'P')
        {
            ++m_nAt;
            return kPi;
        }
        if (c == '(')
        {
            ++m_nAt;
            const double dValue = Sum();
            // A missing ")" fails, so "(1" is refused even though Normalize lets it through with
            // depth 1.
            if (Peek() != ')')
                return Fail();
            ++m_nAt;
            return dValue;
        }
        const size_t nStart = m_nAt;
        // A number is a run of digits and points; strtod reads "2." as 2 and ".5" as 0.5.
        while (m_nAt < m_text.size() && ((m_text[m_nAt] >= '0' && m_text[m_nAt] <= '9') || m_text[m_nAt] == '.'))
            ++m_nAt;
        const std::string number = m_text.substr(nStart, m_nAt - nStart);
        // find and rfind differ only when there are two or more points, as in "1.2.3"; an empty
        // run covers a missing operand such as "2+".
        if (number.empty() || number.find('.') != number.rfind('.'))
            return Fail();
        return Checked(std::strtod(number.c_str(), nullptr));
    }

    const std::string m_text;
    // Index of the next unread character.
    size_t m_nAt = 0;
    // Set by Fail; the loops stop on it.
    bool m_bFailed = false;
};

// Formulas as users type them: numbers, pi, functions, parentheses with a
// leading minus, operators and "%", some run together ("2(3)", "(2)(3)").
// With bPrefixPercent, some parentheses, functions and pi get a "%" before them.
std::string GenerateFormula(uint32_t (*random)(uint32_t), int nDepth, bool bPrefixPercent = false)
{
    // Comma and point decimals are mixed, so Normalize's conversion runs on many texts.
    static const char* const kNumbers[] = {"2", "3", "0,5", "12", "1.25", "0", "7", "100"};
    // Names in mixed case check that Normalize matches them in any case.
    static const char* const kFunctions[] = {"sin(", "cos(", "tan(", "ln(", "log(", "SIN(", "Log("};
    static const char* const kOperators[] = {"+", "-", "*", "/", "^"};
    std::string text;
    // One to three terms at each level.
    const uint32_t nTerms = 1 + random(3);
    for (uint32_t i = 0; i < nTerms; ++i)
    {
        // Terms are joined by an operator five times in six; otherwise they run together, as in
        // "2(3)" or "(2)(3)", which Normalize either joins with "*" or leaves for Evaluate to
        // refuse.
        if (i > 0 && random(6) != 0)
            text += kOperators[random(5)];
        // At depth 3 and deeper only kinds 0 and 1 are drawn, a number or pi, which ends the
        // recursion.
        const uint32_t nKind = nDepth < 3 ? random(6) : random(2);
        // A prefix "%" never goes before kind 0, a bare number, which Normalize refuses, though
        // kind 1 can still put one before a number.
        if (bPrefixPercent && nKind != 0 && random(3) == 0)
            text += "%";
        if (nKind == 0)
            text += kNumbers[random(8)];
        else if (nKind == 1)
            text += random(2) ? "pi" : kNumbers[random(8)];
        else if (nKind <= 3)
            text += "(" + std::string(random(4) == 0 ? "-" : "") + GenerateFormula(random, nDepth + 1, bPrefixPercent) +
                    ")";
        else
            text += kFunctions[random(7)] + GenerateFormula(random, nDepth + 1, bPrefixPercent) + ")";
        // A trailing "%" on about one term in eight.
        if (random(8) == 0)
            text += "%";
    }
    return text;
}

// Global state, because GenerateFormula takes a plain function pointer, which a capturing lambda
// cannot become.
uint32_t g_nModelState = 2026;

// The same step as the random-text generator, on its own state.
uint32_t ModelRandom(uint32_t nRange)
{
    g_nModelState = g_nModelState * 1664525u + 1013904223u;
    return (g_nModelState >> 8) % nRange;
}

// Every formula the normalisation lets through is evaluated as the model
// does, or refused by both; with bPrefixPercent "%" also stands before operands.
void CompareWithTheModel(bool bPrefixPercent)
{
    int nCompared = 0;
    int nRefused = 0;
    int nPrefixPercent = 0;
    for (int nRound = 0; nRound < 40000; ++nRound)
    {
        std::string input = GenerateFormula(ModelRandom, 0, bPrefixPercent);
        // a character taken out leaves operators without operands, "()" and the like
        if (ModelRandom(2) == 0)
            input.erase(ModelRandom(static_cast<uint32_t>(input.size())), 1);
        CFormulaEvaluator evaluator;
        std::string text(input);
        // Only texts that Normalize accepts with balanced parentheses are compared, as a caller
        // would use them.
        if (evaluator.Normalize(text) != -1 || evaluator.GetDepth() != 0)
            continue;
        double dModel = 0.0;
        // The model reads the normalised text before Evaluate consumes it.
        const bool bModel = FormulaModel(text).Evaluate(dModel);
        const std::string normalized = text;
        const double dValue = evaluator.Evaluate(text);
        ++nCompared;
        if (!bModel)
        {
            ++nRefused;
            // When the model refuses a text, the evaluator must refuse it too, with either error
            // code.
            ASSERT_NE(0, evaluator.GetError()) << input << " -> " << normalized << " = " << dValue;
        }
        else
        {
            ASSERT_EQ(0, evaluator.GetError()) << input << " -> " << normalized << " model " << dModel;
            ASSERT_NEAR(dModel, dValue, 1e-12 * (1.0 + std::fabs(dModel))) << input << " -> " << normalized;
            // Counts a text once if some "%" follows an operator, "(", N or another "%", that is,
            // if a "%" stands before its operand.
            for (size_t i = 1; i < normalized.size(); ++i)
                if (normalized[i] == '%' && std::string("+-*/^(N%").find(normalized[i - 1]) != std::string::npos)
                {
                    ++nPrefixPercent;
                    break;
                }
        }
    }
    // enough of both kinds to mean something (a "%" before a number is
    // refused by the normalisation, so fewer of those texts are compared)
    EXPECT_GT(nCompared, bPrefixPercent ? 10000 : 20000);
    // Enough refusals that the error path is compared, not just values.
    EXPECT_GT(nRefused, 2000);
    EXPECT_GT(nCompared - nRefused, bPrefixPercent ? 5000 : 10000);
    if (bPrefixPercent)
    {
        EXPECT_GT(nPrefixPercent, 2000);
    }
}

// Without a prefix "%"; the next test adds it and lowers the counts it expects.
TEST(FormulaLongTexts, GeneratedFormulasAgreeWithAnIndependentModel)
{
    CompareWithTheModel(false);
}

TEST(FormulaLongTexts, GeneratedFormulasWithAPercentBeforeTheOperandAgreeWithTheModel)
{
    CompareWithTheModel(true);
}

} // namespace
