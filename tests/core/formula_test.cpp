/*
 * Checks the path from formula text to numbers: ParseFormula yields either a Formula or a message
 * with a column, and the Formula is then evaluated, with or without derivatives. Parameter values
 * are handed over by position, in the order the names first appear in the text. Each evaluation
 * returns a domain code next to its value, and the code has to be Inside before the value is used.
 * Large tables drive the value, error and domain tests; single tests cover nesting, derivatives,
 * partial evaluators and the node order.
 */
#include "core/formula.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace tessel {
namespace {

// Uses EXPECT because ASSERT works only in functions that return void. After a failed parse the
// failure is recorded and the test goes on with whatever Parsed holds.
Formula Read(const std::string& Text) {
    FormulaParse Parse = ParseFormula(Text);
    EXPECT_TRUE(Parse.Ok()) << Text << ": " << Parse.Message;
    return Parse.Parsed;
}

// Values belongs to Parameters place by place. X is 0 where the formula does not use it.
struct ValueCase {
    const char* Text;
    std::vector<std::string> Parameters;
    std::vector<Extended> Values;
    Extended X;
    Extended Expected;
};

class FormulaValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValueTest, ReadsAndEvaluates) {
    const ValueCase& Case = GetParam();
    const Formula F = Read(Case.Text);
    EXPECT_EQ(F.Parameters(), Case.Parameters) << Case.Text;
    const Formula::Value V = F.Evaluate(Case.X, Case.Values);
    // Stops here when there is no value, so that Y is not compared for nothing.
    ASSERT_TRUE(V.Inside()) << Case.Text << ": " << FormulaDomainText(V.Domain);
    EXPECT_EQ(V.Y, Case.Expected) << Case.Text;
}

// Held in extended precision because results are compared for exact equality. For the same reason,
// expected values such as 2 * Pi * 6 / 12 follow the formula's own order of operations.
constexpr Extended Pi = std::numbers::pi_v<Extended>;

// Some cases traced: 2^3^2 is 2^9 = 512, while (2^3)^2 is 64. In b*exp(-x/a)+c+a the values 2, 1,
// 3 go to b, a, c, giving 2 * 1 + 3 + 1 = 6 at x = 0. Names are case-sensitive, so X is a
// parameter beside the variable x, and e is an ordinary name and not a constant.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaValueTest,
    ::testing::Values(
        // Powers bind tighter than a unary minus, and to the right.
        ValueCase{"-x^2", {}, {}, 3, -9}, ValueCase{"-x**2", {}, {}, 3, -9},
        ValueCase{"2^3^2", {}, {}, 0, 512}, ValueCase{"2**3**2", {}, {}, 0, 512},
        ValueCase{"(2^3)^2", {}, {}, 0, 64}, ValueCase{"2^-1", {}, {}, 0, 0.5L},
        ValueCase{"x^-2", {}, {}, 2, 0.25L}, ValueCase{"-2^2", {}, {}, 0, -4},
        ValueCase{"--x", {}, {}, 5, 5}, ValueCase{"+x", {}, {}, 5, 5},
        ValueCase{"2*-x", {}, {}, 5, -10},
        // Products before sums, both from the left.
        ValueCase{"1+2*3", {}, {}, 0, 7}, ValueCase{"8/4/2", {}, {}, 0, 1},
        ValueCase{"8-4-2", {}, {}, 0, 2}, ValueCase{"2*x^2+1", {}, {}, 3, 19},
        // The leading "y =" and blanks.
        ValueCase{"y = a*x + b", {"a", "b"}, {2, 1}, 3, 7}, ValueCase{"  y=\tx", {}, {}, 4, 4},
        // Parameters in the order they first appear; any name that is not x,
        // a function or pi.
        ValueCase{"b*exp(-x/a)+c+a", {"b", "a", "c"}, {2, 1, 3}, 0, 6},
        ValueCase{"e*x + X + Rate_2", {"e", "X", "Rate_2"}, {2, 3, 4}, 1, 9},
        ValueCase{"pi", {}, {}, 0, Pi}, ValueCase{"2*pi*x/12", {}, {}, 6, 2 * Pi * 6 / 12},
        // Numbers by the program's rules.
        ValueCase{"1.5E+3*x", {}, {}, 2, 3000}, ValueCase{".5*x", {}, {}, 4, 2},
        ValueCase{"5.e3", {}, {}, 0, 5000}, ValueCase{"2e-1*x", {}, {}, 10, 2},
        // The functions; log is natural.
        ValueCase{"log(x)", {}, {}, 1, 0}, ValueCase{"ln(x)", {}, {}, 1, 0},
        ValueCase{"log10(x)", {}, {}, 1, 0}, ValueCase{"sqrt(x)", {}, {}, 16, 4},
        ValueCase{"abs(x)", {}, {}, -2, 2}, ValueCase{"exp(x)", {}, {}, 0, 1},
        ValueCase{"arctan(x)", {}, {}, 1, Pi / 4}, ValueCase{"atan(x)", {}, {}, 1, Pi / 4},
        ValueCase{"sin(x)+cos(x)+tan(x)", {}, {}, 0, 1},
        ValueCase{"asin(x)+acos(x)", {}, {}, 1, Pi / 2},
        ValueCase{"sinh(x)+cosh(x)+tanh(x)", {}, {}, 0, 1}, ValueCase{"exp (x)", {}, {}, 0, 1}));

// Column counts from 1 and is checked apart from the message, since the message for an empty
// formula does not contain it.
struct ErrorCase {
    const char* Text;
    const char* Message;
    int Column;
};

class FormulaErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaErrorTest, NamesWhatAndWhere) {
    const ErrorCase& Case = GetParam();
    const FormulaParse Parse = ParseFormula(Case.Text);
    EXPECT_FALSE(Parse.Ok());
    EXPECT_EQ(Parse.Message, Case.Message) << Case.Text;
    EXPECT_EQ(Parse.Column, Case.Column) << Case.Text;
}

// When something is missing at the end, the column is one past the last character: a*(x+1 has six,
// so it reports 7. In a***b the first two stars are read as one power sign and the third, at
// column 4, is the error. In 2ex the e has no digits after it, so the number ends at 2. The text
// 5. is refused, although the value table accepts 5.e3.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaErrorTest,
    ::testing::Values(ErrorCase{"a*ep(-x)", "unknown function 'ep' at column 3", 3},
                      ErrorCase{"x(2)", "unknown function 'x' at column 1", 1},
                      ErrorCase{"a (x+1)", "unknown function 'a' at column 1", 1},
                      ErrorCase{"", "the formula is empty", 1},
                      ErrorCase{"y = ", "the formula is empty", 5},
                      ErrorCase{"a*(x+1", "missing ')' at column 7", 7},
                      ErrorCase{"exp(x b", "missing ')' before 'b' at column 7", 7},
                      ErrorCase{"a*x)", "unexpected ')' at column 4", 4},
                      ErrorCase{"a+", "the formula ends where a value is expected at column 3", 3},
                      ErrorCase{"x^", "the formula ends where a value is expected at column 3", 3},
                      ErrorCase{"2a", "unexpected 'a' at column 2", 2},
                      ErrorCase{"2ex", "unexpected 'ex' at column 2", 2},
                      ErrorCase{"a*/b", "unexpected '/' at column 3", 3},
                      ErrorCase{"a***b", "unexpected '*' at column 4", 4},
                      ErrorCase{"exp x", "missing '(' after 'exp' at column 4", 4},
                      ErrorCase{"5.*x", "unreadable number '5.' at column 1", 1},
                      ErrorCase{"x+.", "unreadable number '.' at column 3", 3},
                      ErrorCase{"1e99999*x", "number '1e99999' is out of range at column 1", 1},
                      ErrorCase{"a # b", "unexpected '#' at column 3", 3},
                      ErrorCase{"a = b", "unexpected '=' at column 3", 3},
                      ErrorCase{"y = a = b", "unexpected '=' at column 7", 7},
                      ErrorCase{"2*_a", "unexpected '_' at column 3", 3},
                      // Columns count characters, not bytes.
                      ErrorCase{"\xC3\xA9+x", "unexpected '\xC3\xA9' at column 1", 1},
                      ErrorCase{"\xC3\xA9\xC3\xA9", "unexpected '\xC3\xA9' at column 1", 1},
                      ErrorCase{"a\xC3\xA9", "unexpected '\xC3\xA9' at column 2", 2},
                      ErrorCase{"x*(\xC3\xA9)", "unexpected '\xC3\xA9' at column 4", 4}));

TEST(FormulaTest, HostileNestingIsRefusedNotACrash) {
    const std::size_t Deep = 100000;
    // One text for each way to nest: brackets, signs and powers, plus brackets that are never
    // closed. Some are wrong for other reasons too, so only the refusal is checked, not the
    // message.
    for (const std::string& Text :
         {std::string(Deep, '(') + "x" + std::string(Deep, ')'), std::string(Deep, '-') + "x",
          "x" + std::string(Deep / 2, '^') + "x", std::string(Deep, '(')}) {
        const FormulaParse Parse = ParseFormula(Text);
        EXPECT_FALSE(Parse.Ok());
    }
    // This chain is correct grammar. Powers bind to the right, so each further ^x lies one level
    // deeper, and only the depth limit can refuse it.
    std::string Chain = "x";
    for (int K = 0; K < 50000; ++K)
        Chain += "^x";
    const FormulaParse Parse = ParseFormula(Chain);
    // Compares just the 32 characters of the fixed wording, so that anything after it is left
    // open.
    EXPECT_EQ(Parse.Message.substr(0, 32), "the formula is nested too deeply");
    // A long flat sum is no nesting at all.
    std::string Sum = "x";
    for (int K = 0; K < 50000; ++K)
        Sum += "+x";
    const Formula F = Read(Sum);
    // Sums group from the left, so one running total and the next operand are enough: two stack
    // places for 50001 terms, each 1 at x = 1.
    EXPECT_EQ(F.Evaluate(1, {}).Y, 50001);
    EXPECT_LE(F.StackDepth(), 2);
}

struct DomainCase {
    const char* Text;
    Extended X;
    FormulaDomain Domain;
};

class FormulaDomainTest : public ::testing::TestWithParam<DomainCase> {};

TEST_P(FormulaDomainTest, ReportsWhyItHasNoValue) {
    const DomainCase& Case = GetParam();
    const Formula F = Read(Case.Text);
    // Every parameter is 1. So 1/(x-a) divides by 0 at x = 1, x^(a-2) becomes 0^-1, and x^(a/3) at
    // -8 is a third power root, which is refused although a real cube root exists.
    const std::vector<Extended> Params(F.ParameterCount(), 1);
    EXPECT_EQ(F.Evaluate(Case.X, Params).Domain, Case.Domain) << Case.Text;
    // Must have one place per parameter. The call with derivatives has to give the same domain
    // code as the plain one.
    std::vector<Extended> D(F.ParameterCount());
    Extended DX = 0;
    EXPECT_EQ(F.EvaluateWithDerivatives(Case.X, Params, D, DX).Domain, Case.Domain) << Case.Text;
}

// The limit for exp is near 11356, so exp(20000) overflows. At 12000 both sinh and cosh overflow,
// and their difference must be reported as not finite. A bad constant such as ln(-1) is refused
// when evaluated, not when read.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaDomainTest,
    ::testing::Values(DomainCase{"ln(x)", 0, FormulaDomain::LogOfNonPositive},
                      DomainCase{"a*log10(x)", -1, FormulaDomain::LogOfNonPositive},
                      DomainCase{"a*ln(-1)", 2, FormulaDomain::LogOfNonPositive},
                      DomainCase{"sqrt(x)", -1, FormulaDomain::SqrtOfNegative},
                      DomainCase{"a/x", 0, FormulaDomain::DivisionByZero},
                      DomainCase{"1/(x-a)", 1, FormulaDomain::DivisionByZero},
                      DomainCase{"x^-1", 0, FormulaDomain::DivisionByZero},
                      DomainCase{"x^a", 0, FormulaDomain::Inside},
                      DomainCase{"x^(a-2)", 0, FormulaDomain::DivisionByZero},
                      DomainCase{"asin(x)", 1.5L, FormulaDomain::OutsideArcRange},
                      DomainCase{"acos(x)", -1.5L, FormulaDomain::OutsideArcRange},
                      DomainCase{"x^0.5", -4, FormulaDomain::PowerUndefined},
                      DomainCase{"x^(a/3)", -8, FormulaDomain::PowerUndefined},
                      DomainCase{"exp(x)", 20000, FormulaDomain::NotFinite},
                      DomainCase{"a*x^3000", 1e4000L, FormulaDomain::NotFinite},
                      DomainCase{"sinh(x)-cosh(x)", 12000, FormulaDomain::NotFinite}));

// The derivatives against central differences in extended precision.
TEST(FormulaTest, DerivativesAgreeWithDifferences) {
    struct Case {
        const char* Text;
        Extended X;
        std::vector<Extended> Params;
    };
    // The points keep away from places without a derivative: in abs(a*x-1) the inside is -1.2 *
    // 0.9 - 1 = -2.08, far from the kink at 0. The formula with x^3 uses a negative x to show that
    // a constant whole exponent allows one.
    const std::vector<Case> Cases = {
        {"a*exp(-b*x)+c", 0.7L, {2, 0.3L, -1}},
        {"a*(x-b)^2/c - a/b", 1.3L, {2, 0.3L, 5}},
        {"a^b + x^b + b^x", 1.7L, {1.9L, 2.3L}},
        {"(-2)^3*a + x^3", -0.5L, {1.5L}},
        {"ln(a*x)+log10(b*x)+sqrt(a+b*x)", 2.5L, {1.5L, 0.4L}},
        {"abs(a*x-1)*sin(b*x)+cos(a*x)*tan(b)", 0.9L, {-1.2L, 0.6L}},
        {"asin(a*x)+acos(b*x)+atan(a*b*x)+arctan(x)", 0.4L, {0.9L, -0.7L}},
        {"sinh(a*x)+cosh(b*x)+tanh(a*b*x)", 0.8L, {1.1L, -0.5L}},
        {"b1*(x**2+x*b2) / (x**2+x*b3+b4)", 4, {0.19L, 0.19L, 0.12L, 0.14L}},
        {"-a*x^-3 + x^a", 1.6L, {2.4L}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const Formula F = Read(C.Text);
        ASSERT_EQ(F.ParameterCount(), C.Params.size());
        std::vector<Extended> D(C.Params.size());
        Extended DX = 0;
        ASSERT_TRUE(F.EvaluateWithDerivatives(C.X, C.Params, D, DX).Inside());
        // An index below the parameter count shifts that parameter; the index equal to the count
        // shifts x. Only copies are changed, so the calls do not affect one another.
        const auto Difference = [&](std::size_t K) {
            std::vector<Extended> Up = C.Params, Down = C.Params;
            Extended XUp = C.X, XDown = C.X;
            Extended& U = K < Up.size() ? Up[K] : XUp;
            Extended& L = K < Down.size() ? Down[K] : XDown;
            // The step grows with the size of the value but is at least 1e-6. The error of a
            // central difference shrinks with the square of the step, so it stays well below the
            // tolerance of 1e-8.
            const Extended H = 1e-6L * std::max<Extended>(1, std::fabs(U));
            U += H;
            L -= H;
            return (F.Evaluate(XUp, Up).Y - F.Evaluate(XDown, Down).Y) / (2 * H);
        };
        // Runs one past the last parameter on purpose; that extra pass compares DX.
        for (std::size_t K = 0; K <= C.Params.size(); ++K) {
            const Extended Exact = K < C.Params.size() ? D[K] : DX;
            const Extended Approx = Difference(K);
            // The tolerance is relative for derivatives larger than 1 and absolute for smaller
            // ones.
            EXPECT_NEAR(double(Exact), double(Approx),
                        1e-8 * std::max(1.0, std::fabs(double(Exact))))
                << "derivative " << K;
        }
    }
}

TEST(FormulaTest, ExactDerivativesOfSimpleForms) {
    const Formula F = Read("a*exp(-b*x)");
    std::vector<Extended> D(2);
    Extended DX = 0;
    // Volatile, so that the expectation uses the library's exp as the
    // formula does, not the compiler's own.
    volatile Extended A = 3, B = 0.5L, X = 2;
    F.EvaluateWithDerivatives(X, std::vector<Extended>{A, B}, D, DX);
    EXPECT_EQ(D[0], std::exp(-B * X));
    // The product is bracketed as the formula's derivative is built up, since equality is exact.
    // Here it is -3 * 2 * e^-1.
    EXPECT_EQ(D[1], A * -(std::exp(-B * X) * X));
    // d(a^b)/db = a^b ln a, d(a^b)/da = b a^(b-1).
    const Formula P = Read("a^b");
    P.EvaluateWithDerivatives(0, std::vector<Extended>{2, 3}, D, DX);
    // With a = 2 and b = 3 this is 3 * 2^2 = 12, and the next is 2^3 * ln 2.
    EXPECT_EQ(D[0], 12);
    EXPECT_EQ(D[1], 8 * std::log(Extended(2)));
    // DX still held the nonzero result of the earlier call, so 0 shows that it is written even
    // when the formula has no x.
    EXPECT_EQ(DX, 0);
}

// Where a value exists but a derivative does not, the derivatives say so.
TEST(FormulaTest, InfiniteOrMissingDerivativesLeaveTheDomain) {
    struct Case {
        const char* Text;
        Extended X;
        std::vector<Extended> Params;
        FormulaDomain WithDerivatives;
    };
    // The slope of sqrt is infinite at 0, and x^2 * sqrt(a) at 0 multiplies that by 0, which is no
    // number either. For x^b at x = -2 and b = 3 the value is -8, but the derivative by b would
    // need ln(-2). The kink of abs at 0 still counts as inside.
    const std::vector<Case> Cases = {
        {"sqrt(x)", 0, {}, FormulaDomain::NotFinite},
        {"sqrt(a)*x", 1, {0}, FormulaDomain::NotFinite},
        {"x^a", 0, {0.5L}, FormulaDomain::NotFinite},
        {"asin(x)", 1, {}, FormulaDomain::NotFinite},
        {"x^b", -2, {3}, FormulaDomain::PowerUndefined},
        // A base that does not move is fine at any whole exponent.
        {"a*(-2)^3", 1, {1}, FormulaDomain::Inside},
        {"x^2 * sqrt(a)", 0, {0}, FormulaDomain::NotFinite},
        // Nothing moves under this root: its derivative is 0.
        {"sqrt(0*x)", 1, {}, FormulaDomain::Inside},
        {"abs(x)", 0, {}, FormulaDomain::Inside},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const Formula F = Read(C.Text);
        // The value alone must exist, so that a different code below can come only from the
        // derivatives.
        EXPECT_TRUE(F.Evaluate(C.X, C.Params).Inside());
        std::vector<Extended> D(C.Params.size());
        Extended DX = 0;
        EXPECT_EQ(F.EvaluateWithDerivatives(C.X, C.Params, D, DX).Domain, C.WithDerivatives);
    }
}

// An evaluator asked for no derivatives, or for some, gives the same value.
TEST(FormulaTest, EvaluatorsOfSomeOrNoDerivativesAgree) {
    const Formula F = Read("a*exp(-((x-b)/c)^2/2) + d*x");
    const Extended Params[] = {3, 0.5L, 0.2L, 0.1L};
    // The list gives each parameter its place among the partials, with -1 for none, and the last
    // argument does the same for x. Some therefore skips a and c and stores b at 0, d at 1 and x
    // at 2.
    FormulaEvaluator None(F), Values(F, {}, -1), Some(F, {-1, 0, -1, 1}, 2);
    for (const Extended X : {Extended(-1), Extended(0.4L), Extended(2)}) {
        Extended A = 0, B = 0, C = 0, D = 0;
        ASSERT_EQ(None.Value(X, Params, A), FormulaDomain::Inside);
        ASSERT_EQ(Values.Derivatives(X, Params, B), FormulaDomain::Inside);
        ASSERT_EQ(Some.Derivatives(X, Params, C), FormulaDomain::Inside);
        // Called after Derivatives on the same evaluator. The partials read further down must
        // still be those of that earlier call, so Value may not disturb them.
        ASSERT_EQ(Some.Value(X, Params, D), FormulaDomain::Inside);
        EXPECT_TRUE(SameValueBits(A, B) && SameValueBits(A, C) && SameValueBits(A, D));
        std::vector<Extended> All(4);
        Extended DX = 0;
        F.EvaluateWithDerivatives(X, Params, All, DX);
        EXPECT_EQ(Some.Partials()[0], All[1]);
        EXPECT_EQ(Some.Partials()[1], All[3]);
        EXPECT_EQ(Some.Partials()[2], DX);
    }
}

TEST(FormulaTest, TreeIsPostfixWithParameterIndexes) {
    const Formula F = Read("b*x+a^2");
    // Operands come before their operator: b, x, multiply, a, power 2, add. The whole exponent
    // gets no node of its own, which makes six and not seven.
    ASSERT_EQ(F.Nodes().size(), 6u);
    EXPECT_EQ(F.Nodes()[0].Op, FormulaOp::Parameter);
    EXPECT_EQ(F.Nodes()[0].Index, 0);
    EXPECT_EQ(F.Nodes()[1].Op, FormulaOp::X);
    EXPECT_EQ(F.Nodes()[2].Op, FormulaOp::Multiply);
    EXPECT_EQ(F.Nodes()[3].Op, FormulaOp::Parameter);
    EXPECT_EQ(F.Nodes()[3].Index, 1);
    EXPECT_EQ(F.Nodes()[4].Op, FormulaOp::IntegerPower);
    // Index depends on the operation: the position of the name for a parameter, the exponent
    // itself for a whole power.
    EXPECT_EQ(F.Nodes()[4].Index, 2);
    EXPECT_EQ(F.Nodes()[5].Op, FormulaOp::Add);
    // Positions follow first appearance, not the alphabet, so b is 0 and a is 1. The variable x is
    // no parameter and gives -1.
    EXPECT_EQ(F.ParameterIndex("a"), 1);
    EXPECT_EQ(F.ParameterIndex("x"), -1);
}

} // namespace
} // namespace tessel
