/*
 * Turns the text of a formula in x and named parameters into a flat list of nodes, operands before
 * their operation, and computes its value and derivatives from that list. The reader descends
 * through the grammar, appends nodes and folds constant operations as it goes; the stack depth is
 * measured once the list is complete. The evaluator sizes its working stacks from that depth and
 * runs the list from front to back. Folding and evaluation share one routine for the arithmetic,
 * so both judge the domain alike. An evaluator keeps a pointer to its formula, which must outlive
 * it, and reuses its stacks from call to call.
 */
#include "formula.h"

#include "number_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace tessel {

const char* FormulaDomainText(FormulaDomain Domain) {
    switch (Domain) {
    case FormulaDomain::Inside:
        return "inside the domain";
    case FormulaDomain::LogOfNonPositive:
        return "log of a non-positive number";
    case FormulaDomain::SqrtOfNegative:
        return "square root of a negative number";
    case FormulaDomain::DivisionByZero:
        return "division by zero";
    case FormulaDomain::OutsideArcRange:
        return "asin or acos outside [-1, 1]";
    case FormulaDomain::PowerUndefined:
        return "a negative number to a power that is not whole";
    case FormulaDomain::NotFinite:
        return "a value beyond the number range";
    }
    // Reached by a value outside the cases above; the switch has no default.
    return "";
}

namespace {

struct FunctionName {
    std::string_view Name;
    FormulaOp Op;
};

// Searched from front to back by exact, case-sensitive name. "log" is the natural logarithm, the
// same operation as "ln"; base ten needs "log10". A name added here can no longer serve as a
// parameter, because Primary demands "(" after it.
constexpr std::array<FunctionName, 16> Functions{{
    {"exp", FormulaOp::Exp},
    {"ln", FormulaOp::Ln},
    {"log", FormulaOp::Ln},
    {"log10", FormulaOp::Log10},
    {"sqrt", FormulaOp::Sqrt},
    {"abs", FormulaOp::Abs},
    {"sin", FormulaOp::Sin},
    {"cos", FormulaOp::Cos},
    {"tan", FormulaOp::Tan},
    {"asin", FormulaOp::Asin},
    {"acos", FormulaOp::Acos},
    {"atan", FormulaOp::Atan},
    {"arctan", FormulaOp::Atan},
    {"sinh", FormulaOp::Sinh},
    {"cosh", FormulaOp::Cosh},
    {"tanh", FormulaOp::Tanh},
}};

std::optional<FormulaOp> FindFunction(std::string_view Name) {
    for (const FunctionName& F : Functions)
        if (F.Name == Name) return F.Op;
    return std::nullopt;
}

bool IsLetter(char C) {
    // ASCII letters alone, whatever the locale: a byte of a multibyte UTF-8 character is no
    // letter, so such a character cannot begin or continue a name.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Operands of each operation.
int Arity(FormulaOp Op) {
    switch (Op) {
    case FormulaOp::Number:
    case FormulaOp::X:
    case FormulaOp::Parameter:
        return 0;
    case FormulaOp::Add:
    case FormulaOp::Subtract:
    case FormulaOp::Multiply:
    case FormulaOp::Divide:
    case FormulaOp::Power:
        return 2;
    // An operation not listed above counts as having one operand, so a new one with two must be
    // added there. IntegerPower belongs here because its exponent sits in the node's Index, not on
    // the stack.
    default:
        return 1;
    }
}

// A whole exponent beyond this goes by the general power.
constexpr Extended MostIntegerExponent = 1024;

// Squares the base once per binary digit of |N| and multiplies in the squares whose digit is 1.
// For N = 10, binary 1010, Result takes A^2 and then A^8. N = 0 gives 1 for any A, 0 included.
[[gnu::always_inline]] inline Extended IntegerPowerOf(Extended A, int N) {
    // Negated as an unsigned number, so that even the least int has its magnitude without
    // overflow.
    unsigned long long E = N < 0 ? 0ull - (unsigned long long)(long long)N : (unsigned long long)N;
    Extended Result = 1, Base = A;
    while (E > 0) {
        if (E & 1u) Result *= Base;
        E >>= 1;
        if (E > 0) Base *= Base;
    }
    return N < 0 ? 1 / Result : Result;
}

// The value of one operation on the values A (and B); Domain tells whether
// it has one. The same code serves the reader's folding of constants.
[[gnu::always_inline]] inline Extended Apply(FormulaOp Op, int Index, Extended A, Extended B,
                                             FormulaDomain& Domain) {
    // Domain is written when the operation has no value and left alone otherwise, so the caller
    // must set it to Inside beforehand. A result is returned in either case; it means something
    // only while Domain is still Inside.
    switch (Op) {
    case FormulaOp::Negate:
        return -A;
    case FormulaOp::Add:
        return A + B;
    case FormulaOp::Subtract:
        return A - B;
    case FormulaOp::Multiply:
        return A * B;
    case FormulaOp::Divide:
        if (B == 0) Domain = FormulaDomain::DivisionByZero;
        return A / B;
    case FormulaOp::IntegerPower:
        // x^0 written with a constant exponent is 1 at x = 0, while the general Power below calls
        // 0^0 undefined.
        if (A == 0 && Index < 0) Domain = FormulaDomain::DivisionByZero;
        return IntegerPowerOf(A, Index);
    case FormulaOp::Power:
        // 0^-1 is a division by zero and 0^0 undefined. A negative base needs a whole exponent:
        // (-2)^3 is -8, (-2)^0.5 has no real value.
        if (A == 0 && B <= 0)
            Domain = B == 0 ? FormulaDomain::PowerUndefined : FormulaDomain::DivisionByZero;
        else if (A < 0 && B != std::nearbyint(B))
            Domain = FormulaDomain::PowerUndefined;
        return std::pow(A, B);
    case FormulaOp::Exp:
        return std::exp(A);
    case FormulaOp::Ln:
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(A > 0)) Domain = FormulaDomain::LogOfNonPositive;
        return std::log(A);
    case FormulaOp::Log10:
        if (!(A > 0)) Domain = FormulaDomain::LogOfNonPositive;
        return std::log10(A);
    case FormulaOp::Sqrt:
        if (A < 0) Domain = FormulaDomain::SqrtOfNegative;
        return std::sqrt(A);
    case FormulaOp::Abs:
        return std::fabs(A);
    case FormulaOp::Sin:
        return std::sin(A);
    case FormulaOp::Cos:
        return std::cos(A);
    case FormulaOp::Tan:
        return std::tan(A);
    case FormulaOp::Asin:
        if (A < -1 || A > 1) Domain = FormulaDomain::OutsideArcRange;
        return std::asin(A);
    case FormulaOp::Acos:
        if (A < -1 || A > 1) Domain = FormulaDomain::OutsideArcRange;
        return std::acos(A);
    case FormulaOp::Atan:
        return std::atan(A);
    case FormulaOp::Sinh:
        return std::sinh(A);
    case FormulaOp::Cosh:
        return std::cosh(A);
    case FormulaOp::Tanh:
        return std::tanh(A);
    case FormulaOp::Number:
    case FormulaOp::X:
    case FormulaOp::Parameter:
        // Operands have no operation to apply; the callers deal with them before they get here.
        break;
    }
    return A;
}

// The factor dOp/dA of a one-operand operation at A, whose value is V.
Extended UnaryDerivative(FormulaOp Op, int Index, Extended A, Extended V) {
    // V spares computing the function again where the derivative contains it: for the square root
    // at A = 9, V is 3 and the factor 1/6. The factor can be infinite, as at A = 0 there, and the
    // caller must test it.
    switch (Op) {
    case FormulaOp::Negate:
        return -1;
    case FormulaOp::IntegerPower:
        // Without the case for 0, the derivative of x^0 at x = 0 would be 0 times an infinite
        // 0^-1, which is NaN.
        return Index == 0 ? 0 : Extended(Index) * IntegerPowerOf(A, Index - 1);
    case FormulaOp::Exp:
        return V;
    case FormulaOp::Ln:
        return 1 / A;
    case FormulaOp::Log10:
        return 1 / (A * std::numbers::ln10_v<Extended>);
    case FormulaOp::Sqrt:
        return 1 / (2 * V);
    case FormulaOp::Abs:
        // The absolute value has no derivative at its corner; 0, midway between -1 and 1, stands
        // in for it.
        return A > 0 ? 1 : A < 0 ? -1 : 0;
    case FormulaOp::Sin:
        return std::cos(A);
    case FormulaOp::Cos:
        return -std::sin(A);
    case FormulaOp::Tan: {
        const Extended C = std::cos(A);
        return 1 / (C * C);
    }
    case FormulaOp::Asin:
        // The factored form keeps digits near A = 1 and A = -1, where 1 - A * A would lose them to
        // cancellation.
        return 1 / std::sqrt((1 - A) * (1 + A));
    case FormulaOp::Acos:
        return -1 / std::sqrt((1 - A) * (1 + A));
    case FormulaOp::Atan:
        return 1 / (1 + A * A);
    case FormulaOp::Sinh:
        return std::cosh(A);
    case FormulaOp::Cosh:
        return std::sinh(A);
    case FormulaOp::Tanh: {
        const Extended C = std::cosh(A);
        // For large |A| the square overflows to infinity and the quotient becomes 0, which is the
        // limit of the derivative.
        return 1 / (C * C);
    }
    default:
        return 0;
    }
}

} // namespace

// Recursive descent over the text:
//   formula := ["y" "="] sum
//   sum     := product (("+" | "-") product)*
//   product := unary (("*" | "/") unary)*
//   unary   := ("-" | "+") unary | power
//   power   := primary (("^" | "**") unary)?
//   primary := number | "x" | "pi" | name | function "(" sum ")" | "(" sum ")"
class FormulaReader {
public:
    // Text is kept as a view and must stay alive until Read has returned.
    explicit FormulaReader(std::string_view Text) : Text_(Text), Columns_(ColumnsOf(Text)) {}

    // To be called once per reader, since it moves the finished formula out. An empty Message
    // marks success; after a failure Parsed keeps its initial state and the nodes collected so far
    // are dropped.
    FormulaParse Read() {
        FormulaParse Result;
        SkipBlanks();
        SkipLeadingY();
        SkipBlanks();
        if (Pos_ == Text_.size()) {
            Message_ = "the formula is empty";
            ErrorColumn_ = ColumnOf(Pos_);
        } else {
            Sum();
            SkipBlanks();
            // Text left over after a complete sum is an error, so there is no implied
            // multiplication: "2 x" gives "unexpected 'x' at column 3".
            if (Message_.empty() && Pos_ < Text_.size()) Unexpected();
        }
        if (!Message_.empty()) {
            Result.Message = Message_;
            Result.Column = ErrorColumn_;
            return Result;
        }
        // Must come before the move, which takes the nodes away.
        F_.StackDepth_ = MeasureStack(F_.Nodes_);
        Result.Parsed = std::move(F_);
        return Result;
    }

private:
    // Deeper nesting than this is refused rather than risk the stack.
    static constexpr int MostDepth = 200;

    // The message doubles as the error flag, so every failure must leave a text that is not empty.
    bool Failed() const { return !Message_.empty(); }

    // The 1-based column of byte Offset, counting characters of UTF-8.
    int ColumnOf(std::size_t Offset) const { return Columns_[std::min(Offset, Text_.size())]; }

    // Per byte: one more than the characters before it.
    static std::vector<int> ColumnsOf(std::string_view Text) {
        // One entry more than there are bytes, so that the end of the text has a column too.
        // Continuation bytes of UTF-8 add nothing: in "é+", three bytes long, the "+" at offset 2
        // is in column 2.
        std::vector<int> Columns(Text.size() + 1, 1);
        for (std::size_t I = 0; I < Text.size(); ++I)
            Columns[I + 1] =
                Columns[I] + ((static_cast<unsigned char>(Text[I]) & 0xC0u) != 0x80u ? 1 : 0);
        return Columns;
    }

    void Fail(const std::string& What, std::size_t Offset) {
        // The first failure is kept; those reported while the descent unwinds would only hide its
        // cause.
        if (Failed()) return;
        ErrorColumn_ = ColumnOf(Offset);
        Message_ = What + " at column " + std::to_string(ErrorColumn_);
    }

    void SkipBlanks() {
        while (Pos_ < Text_.size() && (Text_[Pos_] == ' ' || Text_[Pos_] == '\t'))
            ++Pos_;
    }

    void SkipLeadingY() {
        // The "y" is consumed only if "=" follows, with or without blanks between. Otherwise the
        // position stays put and "y" is read as a parameter, as in "y*x".
        if (Pos_ >= Text_.size() || Text_[Pos_] != 'y') return;
        std::size_t P = Pos_ + 1;
        while (P < Text_.size() && (Text_[P] == ' ' || Text_[P] == '\t'))
            ++P;
        if (P < Text_.size() && Text_[P] == '=') Pos_ = P + 1;
    }

    bool AtEnd() const { return Pos_ >= Text_.size(); }
    // The zero returned at the end equals none of the characters the parser looks for, so callers
    // can compare without testing for the end first.
    char Peek() const { return AtEnd() ? '\0' : Text_[Pos_]; }

    // The token at the reading position, for a message.
    std::string TokenText() const {
        if (AtEnd()) return "";
        const char C = Text_[Pos_];
        std::size_t End = Pos_ + 1;
        if (IsLetter(C)) {
            while (End < Text_.size() &&
                   (IsLetter(Text_[End]) || IsDigit(Text_[End]) || Text_[End] == '_'))
                ++End;
        } else if (IsDigit(C) || C == '.') {
            End = NumberEnd(Pos_);
        } else if (C == '*' && End < Text_.size() && Text_[End] == '*') {
            ++End;
        } else {
            // One whole character of UTF-8.
            while (End < Text_.size() && (static_cast<unsigned char>(Text_[End]) & 0xC0u) == 0x80u)
                ++End;
        }
        return std::string(Text_.substr(Pos_, End - Pos_));
    }

    void Unexpected() {
        if (AtEnd())
            Fail("the formula ends where a value is expected", Pos_);
        else
            Fail("unexpected '" + TokenText() + "'", Pos_);
    }

    // The end of the number that begins at Begin: digits with at most one
    // point, then an exponent where "e" or "E" is followed by a digit or a
    // sign and a digit (otherwise the letter begins a name).
    std::size_t NumberEnd(std::size_t Begin) const {
        std::size_t P = Begin;
        bool Point = false;
        while (P < Text_.size() && (IsDigit(Text_[P]) || (Text_[P] == '.' && !Point))) {
            if (Text_[P] == '.') Point = true;
            ++P;
        }
        if (P < Text_.size() && (Text_[P] == 'e' || Text_[P] == 'E')) {
            // Looks ahead with Q and moves P only once a digit is found. "2e-3" is one number,
            // whereas in "2e" or "2e-" the number ends after the 2.
            std::size_t Q = P + 1;
            if (Q < Text_.size() && (Text_[Q] == '+' || Text_[Q] == '-')) ++Q;
            if (Q < Text_.size() && IsDigit(Text_[Q])) {
                while (Q < Text_.size() && IsDigit(Text_[Q]))
                    ++Q;
                P = Q;
            }
        }
        return P;
    }

    // Appends a node; one whose operands are all numbers becomes the number
    // it gives, where that has a value (the same arithmetic, done once).
    void Emit(FormulaOp Op, int Index, Extended Value, std::size_t Offset) {
        // Folding turns "2*3*x" into the nodes 6, x, Multiply. "x*2*3" keeps both products,
        // because the first already has an operand that is no number.
        std::vector<FormulaNode>& Nodes = F_.Nodes_;
        const int Operands = Arity(Op);
        const std::size_t Size = Nodes.size();
        // The size test matters after a failure: Sum, Product and Unary call this even when
        // reading the operand failed, as for "-" alone, and then there may be fewer nodes than
        // operands. The list is discarded in that case.
        const bool Constant =
            Operands > 0 && Size >= std::size_t(Operands) &&
            std::all_of(Nodes.end() - Operands, Nodes.end(),
                        [](const FormulaNode& N) { return N.Op == FormulaOp::Number; });
        if (Constant) {
            FormulaDomain Domain = FormulaDomain::Inside;
            const Extended A = Nodes[Size - std::size_t(Operands)].Value;
            const Extended B = Operands == 2 ? Nodes[Size - 1].Value : 0;
            const Extended Folded = Apply(Op, Index, A, B, Domain);
            // An operation without a finite value stays in the list: "1/0" parses, and evaluating
            // it reports the division by zero.
            if (Domain == FormulaDomain::Inside && std::isfinite(Folded)) {
                // The number takes the column at which its first operand stood, not that of the
                // operator.
                const int Column = Nodes[Size - std::size_t(Operands)].Column;
                Nodes.resize(Size - std::size_t(Operands));
                Nodes.push_back({FormulaOp::Number, 0, Folded, Column});
                return;
            }
        }
        Nodes.push_back({Op, Index, Value, ColumnOf(Offset)});
    }

    // The operand that begins at node First is a single number.
    bool SingleNumberFrom(std::size_t First) const {
        // Thanks to folding this also holds for exponents written as expressions: the one in
        // "x^(1+2)" has become the single number 3 by now.
        return F_.Nodes_.size() == First + 1 && F_.Nodes_[First].Op == FormulaOp::Number;
    }

    void Sum() {
        // Each operation is emitted as soon as its right operand is read, which groups from the
        // left: "8-3-2" becomes 5, then 3.
        Product();
        for (;;) {
            if (Failed()) return;
            SkipBlanks();
            const char C = Peek();
            if (C != '+' && C != '-') return;
            const std::size_t At = Pos_++;
            Product();
            Emit(C == '+' ? FormulaOp::Add : FormulaOp::Subtract, 0, 0, At);
        }
    }

    void Product() {
        // The same left grouping as in Sum, one level tighter: "8/4/2" is 1.
        Unary();
        for (;;) {
            if (Failed()) return;
            SkipBlanks();
            const char C = Peek();
            if (C != '/' && !(C == '*' && !PowerAhead())) return;
            const std::size_t At = Pos_++;
            Unary();
            Emit(C == '*' ? FormulaOp::Multiply : FormulaOp::Divide, 0, 0, At);
        }
    }

    bool PowerAhead() const {
        return Peek() == '^' ||
               (Peek() == '*' && Pos_ + 1 < Text_.size() && Text_[Pos_ + 1] == '*');
    }

    void Unary() {
        // Each sign takes one level of depth, so a long run of signs is bounded like nested
        // parentheses. When Enter refuses, it has already undone its own count, so returning here
        // without the decrement keeps Depth_ balanced.
        if (!Enter()) return;
        SkipBlanks();
        const char C = Peek();
        if (C == '-' || C == '+') {
            const std::size_t At = Pos_++;
            Unary();
            // Emitted after the whole power that follows, so "-x^2" is -(x^2), -9 at x = 3. A plus
            // sign leaves no node.
            if (C == '-') Emit(FormulaOp::Negate, 0, 0, At);
        } else {
            Power();
        }
        --Depth_;
    }

    void Power() {
        Primary();
        if (Failed()) return;
        SkipBlanks();
        if (!PowerAhead()) return;
        const std::size_t At = Pos_;
        Pos_ += Peek() == '^' ? 1 : 2;
        const std::size_t ExponentFirst = F_.Nodes_.size();
        // Reading the exponent through Unary admits "x^-2" and groups powers from the right:
        // "2^3^2" is 2^9, 512.
        Unary();
        if (Failed()) return;
        if (SingleNumberFrom(ExponentFirst)) {
            const Extended E = F_.Nodes_.back().Value;
            // A whole exponent within the limit moves into the node's Index, which the int holds
            // exactly. "x^2.0" and "x^-2" qualify; "x^0.5" and "x^2000" remain general powers.
            if (E == std::nearbyint(E) && std::fabs(E) <= MostIntegerExponent) {
                // The exponent must leave the list first. Emit takes the last node as the operand
                // of IntegerPower, and that has to be the base.
                F_.Nodes_.pop_back();
                Emit(FormulaOp::IntegerPower, int(E), 0, At);
                return;
            }
        }
        Emit(FormulaOp::Power, 0, 0, At);
    }

    bool Enter() {
        // A parenthesis costs two levels, one here and one in the Unary inside it, so 99 nested
        // pairs are accepted around a name and 100 are refused.
        if (++Depth_ > MostDepth) {
            Fail("the formula is nested too deeply", Pos_);
            --Depth_;
            return false;
        }
        return true;
    }

    void Primary() {
        SkipBlanks();
        if (AtEnd()) {
            Unexpected();
            return;
        }
        const char C = Peek();
        const std::size_t At = Pos_;
        if (C == '(') {
            ++Pos_;
            if (!Enter()) return;
            Sum();
            --Depth_;
            if (Failed()) return;
            SkipBlanks();
            if (Peek() != ')') {
                Fail(AtEnd() ? std::string("missing ')'")
                             : "missing ')' before '" + TokenText() + "'",
                     Pos_);
                return;
            }
            // Parentheses leave no node of their own: the order of the nodes already carries the
            // grouping.
            ++Pos_;
            return;
        }
        if (IsDigit(C) || C == '.') {
            ReadNumber();
            return;
        }
        if (!IsLetter(C)) {
            Unexpected();
            return;
        }
        std::size_t End = Pos_ + 1;
        while (End < Text_.size() &&
               (IsLetter(Text_[End]) || IsDigit(Text_[End]) || Text_[End] == '_'))
            ++End;
        // Takes the longest run of letters, digits and underscores, so "ax" is one parameter and
        // not a product.
        const std::string_view Name = Text_.substr(Pos_, End - Pos_);
        Pos_ = End;
        std::size_t After = Pos_;
        while (After < Text_.size() && (Text_[After] == ' ' || Text_[After] == '\t'))
            ++After;
        // A name before "(" is read as a call, blanks between them allowed. "a(x)" is therefore an
        // unknown function rather than a times x.
        const bool Call = After < Text_.size() && Text_[After] == '(';
        const std::optional<FormulaOp> Function = FindFunction(Name);
        if (Call) {
            if (!Function) {
                Fail("unknown function '" + std::string(Name) + "'", At);
                return;
            }
            Pos_ = After + 1;
            if (!Enter()) return;
            Sum();
            --Depth_;
            if (Failed()) return;
            SkipBlanks();
            if (Peek() != ')') {
                Fail(AtEnd() ? std::string("missing ')'")
                             : "missing ')' before '" + TokenText() + "'",
                     Pos_);
                return;
            }
            ++Pos_;
            Emit(*Function, 0, 0, At);
            return;
        }
        if (Function) {
            Fail("missing '(' after '" + std::string(Name) + "'", Pos_);
            return;
        }
        if (Name == "x") {
            Emit(FormulaOp::X, 0, 0, At);
        } else if (Name == "pi") {
            Emit(FormulaOp::Number, 0, std::numbers::pi_v<Extended>, At);
        } else {
            // Parameters are numbered in the order of their first appearance, and a repeated name
            // reuses its number: in "b*x+a*b", b is 0 and a is 1. Values and slots given for
            // evaluation follow this order.
            int Index = F_.ParameterIndex(Name);
            if (Index < 0) {
                Index = int(F_.Parameters_.size());
                F_.Parameters_.emplace_back(Name);
            }
            Emit(FormulaOp::Parameter, Index, 0, At);
        }
    }

    void ReadNumber() {
        const std::size_t At = Pos_;
        const std::size_t End = NumberEnd(Pos_);
        const std::string_view Digits = Text_.substr(At, End - At);
        Extended Value = 0;
        if (!ParseNumber(Digits, Value)) {
            // Tells a number too large or small from a malformed one. Digits has at least one
            // character, as Primary comes here on a digit or a point, so back() is valid; a lone
            // "." is unreadable.
            const bool AnyDigit = std::any_of(Digits.begin(), Digits.end(), IsDigit);
            if (AnyDigit && Digits.back() != '.')
                Fail("number '" + std::string(Digits) + "' is out of range", At);
            else
                Fail("unreadable number '" + std::string(Digits) + "'", At);
            return;
        }
        Pos_ = End;
        Emit(FormulaOp::Number, 0, Value, At);
    }

    static int MeasureStack(const std::vector<FormulaNode>& Nodes) {
        // An operand adds one level, a two-operand operation removes one, the others keep the
        // level. "a*x+b" goes 1, 2, 1, 2, 1 and needs 2. The evaluator indexes its stacks without
        // checking, so this must never come out too small.
        int Depth = 0, Most = 0;
        for (const FormulaNode& N : Nodes) {
            Depth += 1 - Arity(N.Op);
            Most = std::max(Most, Depth);
        }
        return Most;
    }

    std::string_view Text_;
    // The column of each byte of the text, and of its end.
    std::vector<int> Columns_;
    // Byte offset of the next character to read; columns for messages come from Columns_.
    std::size_t Pos_ = 0;
    // Levels now open in Unary and in parentheses, limited by MostDepth.
    int Depth_ = 0;
    std::string Message_;
    int ErrorColumn_ = 0;
    Formula F_;
};

FormulaParse ParseFormula(std::string_view Text) {
    return FormulaReader(Text).Read();
}

// Returns -1 for an unknown name, which the reader takes as the sign to add it.
int Formula::ParameterIndex(std::string_view Name) const {
    for (std::size_t K = 0; K < Parameters_.size(); ++K)
        if (Parameters_[K] == Name) return int(K);
    return -1;
}

// Params must hold a value for each parameter, in index order; its length is not checked. Each
// call builds an evaluator and its buffers, so for many points it is cheaper to keep one
// FormulaEvaluator.
Formula::Value Formula::Evaluate(Extended X, std::span<const Extended> Params) const {
    FormulaEvaluator E(*this);
    Value V;
    V.Domain = E.Value(X, Params.data(), V.Y);
    return V;
}

Formula::Value Formula::EvaluateWithDerivatives(Extended X, std::span<const Extended> Params,
                                                std::span<Extended> DParams, Extended& DX) const {
    // Parameter K gets slot K and X the slot after the last: with two parameters the slots are 0
    // and 1, and 2 for X.
    const int Count = int(Parameters_.size());
    std::vector<int> Slots(static_cast<std::size_t>(Count));
    for (int K = 0; K < Count; ++K)
        Slots[std::size_t(K)] = K;
    FormulaEvaluator E(*this, Slots, Count);
    Value V;
    V.Domain = E.Derivatives(X, Params.data(), V.Y);
    // A shorter DParams receives just the first derivatives. The copies are made whatever Domain
    // says, so the caller must look at Domain before using them or DX.
    for (int K = 0; K < Count && std::size_t(K) < DParams.size(); ++K)
        DParams[std::size_t(K)] = E.Partials()[K];
    DX = E.Partials()[Count];
    return V;
}

FormulaEvaluator::FormulaEvaluator(const Formula& F, std::vector<int> Slots, int XSlot)
    : F_(&F), Slots_(std::move(Slots)), XSlot_(XSlot) {
    // Parameters for which the caller gave no slot get -1: no derivative is kept for them.
    Slots_.resize(F.ParameterCount(), -1);
    // One more than the highest slot in use, or 0 when there is none, in which case just the value
    // is computed.
    SlotCount_ = std::max(XSlot_ + 1, 0);
    for (int S : Slots_)
        SlotCount_ = std::max(SlotCount_, S + 1);
    const std::size_t Depth = std::size_t(std::max(F.StackDepth(), 1));
    Values_.resize(Depth);
    Stack_.resize(Depth * std::size_t(SlotCount_) + std::size_t(SlotCount_));
    Partials_ = Stack_.data();
    // The slots each node's derivatives can occupy, from its leaves (none
    // for the value alone).
    if (SlotCount_ == 0) return;
    StackRanges_.resize(Depth);
    // Runs the list once without values to find, for each node, the lowest and highest slot it can
    // depend on. The range is a hull: with a in slot 0 and X in slot 2, "a+x" gets 0 to 2, slot 1
    // included. Derivatives then skips the slots outside.
    std::vector<SlotRange> Ranges;
    Ranges_.reserve(F.Nodes().size());
    for (const FormulaNode& N : F.Nodes()) {
        SlotRange R;
        if (N.Op == FormulaOp::X && XSlot_ >= 0) {
            R = {XSlot_, XSlot_};
        } else if (N.Op == FormulaOp::Parameter && Slots_[std::size_t(N.Index)] >= 0) {
            const int Slot = Slots_[std::size_t(N.Index)];
            R = {Slot, Slot};
        }
        const int Operands = Arity(N.Op);
        for (int K = 0; K < Operands; ++K) {
            const SlotRange Operand = Ranges.back();
            Ranges.pop_back();
            // A constant operand depends on no slot and must not stretch the range.
            if (Operand.Empty()) continue;
            R = R.Empty() ? Operand
                          : SlotRange{std::min(R.Lo, Operand.Lo), std::max(R.Hi, Operand.Hi)};
        }
        Ranges.push_back(R);
        Ranges_.push_back(R);
    }
}

FormulaEvaluator::FormulaEvaluator(const Formula& F) : FormulaEvaluator(F, {}, -1) {}

// Runs the list on a stack in which each result overwrites its first operand, ending with one
// value at the bottom. Params is read by index without a check. Y is left untouched when an
// operation fails.
FormulaDomain FormulaEvaluator::Value(Extended X, const Extended* Params, Extended& Y) {
    Extended* V = Values_.data();
    int Top = -1;
    FormulaDomain Domain = FormulaDomain::Inside;
    for (const FormulaNode& N : F_->Nodes()) {
        switch (N.Op) {
        case FormulaOp::Number:
            V[++Top] = N.Value;
            continue;
        case FormulaOp::X:
            V[++Top] = X;
            continue;
        case FormulaOp::Parameter:
            V[++Top] = Params[N.Index];
            continue;
        default:
            break;
        }
        if (Arity(N.Op) == 2) {
            --Top;
            V[Top] = Apply(N.Op, N.Index, V[Top], V[Top + 1], Domain);
        } else {
            V[Top] = Apply(N.Op, N.Index, V[Top], 0, Domain);
        }
        // Tested before finiteness, so that 1/0 is reported as a division by zero and not merely
        // as a value out of range.
        if (Domain != FormulaDomain::Inside) return Domain;
        if (!std::isfinite(V[Top])) return FormulaDomain::NotFinite;
    }
    Y = V[0];
    // A formula that is a lone operand, such as "x", passes no test in the loop; an infinite X is
    // caught here.
    return std::isfinite(Y) ? FormulaDomain::Inside : FormulaDomain::NotFinite;
}

namespace {

// Zeroes Row in Wanted outside Held, so that an operation over Wanted reads
// zeros for the slots its operand does not depend on.
void Widen(Extended* Row, FormulaEvaluator::SlotRange Held, FormulaEvaluator::SlotRange Wanted) {
    // Held must lie within Wanted, as the ranges built in the constructor ensure. With Held 1 to 1
    // and Wanted 0 to 2, entries 0 and 2 are zeroed and entry 1 is kept.
    if (Held.Empty()) {
        std::fill(Row + Wanted.Lo, Row + Wanted.Hi + 1, Extended(0));
        return;
    }
    std::fill(Row + Wanted.Lo, Row + Held.Lo, Extended(0));
    std::fill(Row + Held.Hi + 1, Row + Wanted.Hi + 1, Extended(0));
}

} // namespace

FormulaDomain FormulaEvaluator::Derivatives(Extended X, const Extended* Params, Extended& Y) {
    // With no derivatives asked for, nothing moves: the value alone.
    if (SlotCount_ == 0) return Value(X, Params, Y);
    // Each stack level has a value and a row of S derivatives, and every operation updates both by
    // the chain rule, in place of its first operand. One pass over the nodes thus gives all
    // partial derivatives.
    const std::size_t S = std::size_t(SlotCount_);
    Extended* V = Values_.data();
    // Operand K's derivatives at D + K S, in the slots StackRanges_[K]; the
    // others are not kept.
    Extended* D = Stack_.data();
    SlotRange* Held = StackRanges_.data();
    int Top = -1;
    FormulaDomain Domain = FormulaDomain::Inside;
    const std::vector<FormulaNode>& Nodes = F_->Nodes();
    for (std::size_t Node = 0; Node < Nodes.size(); ++Node) {
        const FormulaNode& N = Nodes[Node];
        const SlotRange Range = Ranges_[Node];
        switch (N.Op) {
        case FormulaOp::Number:
        case FormulaOp::X:
        case FormulaOp::Parameter:
            ++Top;
            V[Top] = N.Op == FormulaOp::Number ? N.Value
                     : N.Op == FormulaOp::X    ? X
                                               : Params[N.Index];
            Held[Top] = Range;
            // The derivative of a leaf by itself. The rest of the row still holds numbers from
            // earlier use, which is why Held records the part that counts.
            if (!Range.Empty()) D[std::size_t(Top) * S + std::size_t(Range.Lo)] = 1;
            continue;
        default:
            break;
        }
        const std::size_t Lo = std::size_t(std::max(Range.Lo, 0));
        // An empty range makes Lo and Hi equal, so the loops below do nothing.
        const std::size_t Hi = Range.Empty() ? Lo : std::size_t(Range.Hi) + 1;
        if (Arity(N.Op) == 2) {
            --Top;
            const Extended A = V[Top], B = V[Top + 1];
            Extended* DA = D + std::size_t(Top) * S;
            Extended* DB = DA + S;
            const Extended R = Apply(N.Op, N.Index, A, B, Domain);
            if (Domain != FormulaDomain::Inside) return Domain;
            if (!Range.Empty()) {
                // Both rows must be valid over the whole joint range before they are combined, or
                // leftovers in the stack would enter the sums.
                Widen(DA, Held[Top], Range);
                Widen(DB, Held[Top + 1], Range);
            }
            switch (N.Op) {
            case FormulaOp::Add:
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] += DB[K];
                break;
            case FormulaOp::Subtract:
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] -= DB[K];
                break;
            case FormulaOp::Multiply:
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] = DA[K] * B + A * DB[K];
                break;
            case FormulaOp::Divide:
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] = (DA[K] - R * DB[K]) / B;
                break;
            default: { // Power
                // Looks at the derivatives themselves and not at the range, which may include
                // slots on which the operand does not depend.
                const bool ExponentMoves =
                    std::any_of(DB + Lo, DB + Hi, [](Extended E) { return E != 0; });
                const bool BaseMoves =
                    std::any_of(DA + Lo, DA + Hi, [](Extended E) { return E != 0; });
                // d(a^b) = b a^(b-1) da + a^b ln(a) db.
                Extended FA = 0, FB = 0;
                if (A > 0) {
                    FA = B * std::pow(A, B - 1);
                    FB = R * std::log(A);
                } else if (A == 0) {
                    // 0^b with b > 0: the ln term tends to 0; the base term
                    // is b 0^(b-1), infinite for b < 1.
                    if (BaseMoves && B < 1) return FormulaDomain::NotFinite;
                    // For B > 1 the slope at 0 is 0. For B < 1 the base does not move here, so its
                    // factor has nothing to scale.
                    FA = B == 1 ? 1 : 0;
                } else {
                    // A negative base has a power only at whole exponents,
                    // and none on either side of them.
                    if (ExponentMoves) return FormulaDomain::PowerUndefined;
                    // FB stays 0, as the logarithm of a negative base does not exist. At (-2)^3
                    // the factor is 3 * (-2)^2 = 12.
                    FA = B * std::pow(A, B - 1);
                }
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] = FA * DA[K] + FB * DB[K];
                break;
            }
            }
            V[Top] = R;
            Held[Top] = Range;
        } else {
            const Extended A = V[Top];
            const Extended R = Apply(N.Op, N.Index, A, 0, Domain);
            if (Domain != FormulaDomain::Inside) return Domain;
            Extended* DA = D + std::size_t(Top) * S;
            // An operand that does not move needs no factor. The root of a constant parameter at 0
            // would otherwise bring in an infinite factor and fail, though its derivatives are 0.
            // The row needs no widening, since one operand has the same range as its result.
            const bool Moves = std::any_of(DA + Lo, DA + Hi, [](Extended E) { return E != 0; });
            if (Moves) {
                const Extended F = N.Op == FormulaOp::Negate ? Extended(-1)
                                   : N.Op == FormulaOp::IntegerPower && N.Index == 2
                                       ? 2 * A
                                       : UnaryDerivative(N.Op, N.Index, A, R);
                if (!std::isfinite(F)) return FormulaDomain::NotFinite;
                for (std::size_t K = Lo; K < Hi; ++K)
                    DA[K] *= F;
            }
            V[Top] = R;
        }
        if (!std::isfinite(V[Top])) return FormulaDomain::NotFinite;
    }
    Y = V[0];
    if (!std::isfinite(Y)) return FormulaDomain::NotFinite;
    const SlotRange Root = Held[0];
    // Fills the slots the formula does not depend on with zeros, so that all S entries can be read
    // as derivatives.
    Widen(D, Root, SlotRange{0, SlotCount_ - 1});
    // Points into the working stack, so the next call of Derivatives overwrites these results.
    Partials_ = D;
    // Products of finite factors can still overflow. Y is already set by then, so a failure here
    // does not mean that the value is missing.
    for (std::size_t K = 0; K < S; ++K)
        if (!std::isfinite(D[K])) return FormulaDomain::NotFinite;
    return FormulaDomain::Inside;
}

} // namespace tessel
