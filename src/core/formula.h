#pragma once

#include "extended.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// The operations of a formula's tree.
enum class FormulaOp : std::uint8_t {
    Number,       // Value
    X,            // the variable
    Parameter,    // parameter Index
    Negate,       // -a
    Add,          // a + b
    Subtract,     // a - b
    Multiply,     // a * b
    Divide,       // a / b
    Power,        // a ^ b
    IntegerPower, // a ^ Index, for an exponent written as a whole number
    Exp,
    Ln,
    Log10,
    Sqrt,
    Abs,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
};

// One node of a formula's tree. The nodes are kept in postfix order: each
// node follows the nodes of its operands, the left operand's before the
// right one's, so the last node is the root.
struct FormulaNode {
    FormulaOp Op = FormulaOp::Number;
    // The parameter of a Parameter node, the exponent of an IntegerPower.
    int Index = 0;
    // The value of a Number node.
    Extended Value = 0;
    // Where the node's text begins (1-based, in characters).
    int Column = 1;
};

// Whether a formula could be evaluated, and if not, the first thing that
// took it out of its domain.
enum class FormulaDomain : std::uint8_t {
    Inside,
    LogOfNonPositive, // ln or log10 of a number <= 0
    SqrtOfNegative,   // sqrt of a negative number
    DivisionByZero,   // a / 0, or 0 to a negative power
    OutsideArcRange,  // asin or acos beyond [-1, 1]
    PowerUndefined,   // a negative number to a power that is not whole
    NotFinite,        // a value or derivative beyond the extended range, or none
};

// A short English description of Domain ("log of a non-positive number").
const char* FormulaDomainText(FormulaDomain Domain);

// y = f(x; parameters) as the user wrote it, read into a tree: numbers (by
// the program's number rules), x, parameter names, + - * /, powers ^ and **
// (right-associative and binding tighter than a unary minus: -x^2 is
// -(x^2)), parentheses, the functions exp ln log (natural) log10 sqrt abs
// sin cos tan asin acos atan arctan sinh cosh tanh, and the constant pi.
// Any other name (a letter, then letters, digits or _) is a parameter;
// names are case-sensitive. Evaluation is in extended precision; the
// derivatives are exact (forward-mode automatic differentiation over the
// tree).
class Formula {
public:
    // The parameter names in the order they first appear in the text.
    const std::vector<std::string>& Parameters() const { return Parameters_; }
    std::size_t ParameterCount() const { return Parameters_.size(); }
    // The index of the parameter Name, or -1.
    int ParameterIndex(std::string_view Name) const;
    // The tree, in postfix order (see FormulaNode).
    const std::vector<FormulaNode>& Nodes() const { return Nodes_; }
    // The operands an evaluation holds at most at once.
    int StackDepth() const { return StackDepth_; }

    // f(X) with the given parameters (ParameterCount() of them). For many
    // values (a column, a curve) a FormulaEvaluator saves its allocations.
    struct Value {
        Extended Y = 0;
        FormulaDomain Domain = FormulaDomain::Inside;
        bool Inside() const { return Domain == FormulaDomain::Inside; }
    };
    Value Evaluate(Extended X, std::span<const Extended> Params) const;

    // f(X) and its derivatives with respect to every parameter (DParams,
    // ParameterCount() of them) and to X (DX). Outside the domain also
    // where a derivative is infinite (sqrt at 0).
    Value EvaluateWithDerivatives(Extended X, std::span<const Extended> Params,
                                  std::span<Extended> DParams, Extended& DX) const;

private:
    friend class FormulaReader;
    std::vector<FormulaNode> Nodes_;
    std::vector<std::string> Parameters_;
    int StackDepth_ = 0;
};

// The outcome of reading a formula: the formula, or a message that names
// what could not be read and where ("unknown function 'ep' at column 3").
struct FormulaParse {
    Formula Parsed;
    // Empty when the text was read.
    std::string Message;
    // The 1-based column (in characters) the message names; 0 when read.
    int Column = 0;
    bool Ok() const { return Message.empty(); }
};

// Reads Text, which may begin with "y =". Never throws on any text.
FormulaParse ParseFormula(std::string_view Text);

// Evaluates a formula many times without allocating: the value and the
// derivatives with respect to chosen parameters (and x), each in a slot of
// its own. Slots[K] is the slot of parameter K's derivative, or -1 for none;
// XSlot that of the derivative with respect to x, or -1.
class FormulaEvaluator {
public:
    FormulaEvaluator(const Formula& F, std::vector<int> Slots, int XSlot);
    // Only the value (f of Formula::Evaluate).
    explicit FormulaEvaluator(const Formula& F);

    // The value alone; Params holds ParameterCount() values.
    FormulaDomain Value(Extended X, const Extended* Params, Extended& Y);
    // The value and the derivatives, which Partials() then holds.
    FormulaDomain Derivatives(Extended X, const Extended* Params, Extended& Y);
    const Extended* Partials() const { return Partials_; }
    int SlotCount() const { return SlotCount_; }

    // The slots Lo..Hi, none when Lo > Hi.
    struct SlotRange {
        int Lo = 0, Hi = -1;
        bool Empty() const { return Lo > Hi; }
    };

private:
    const Formula* F_;
    std::vector<int> Slots_;
    int XSlot_ = -1;
    int SlotCount_ = 0;
    // The operand stack: values, and SlotCount_ derivatives per operand.
    std::vector<Extended> Values_, Stack_;
    const Extended* Partials_ = nullptr;
    // The slots each node's derivatives occupy (the slots of the parameters
    // below it, which are mostly neighbours), and those of each operand.
    std::vector<SlotRange> Ranges_, StackRanges_;
};

} // namespace tessel
