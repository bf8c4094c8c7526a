// The formula reader on any text: it reads a formula or names what it could
// not read and where, never more; a formula read evaluates, with and without
// its derivatives, at a few X to the same value, or fails for the same
// reason where the derivatives do not fail first.

#include "core/extended.h"
#include "core/formula.h"
#include "fuzz_support.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace tessel;
    const std::string_view Text = fuzz::AsText(Data, Size);
    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const FormulaParse Parse = ParseFormula(Text);
    // A few nodes per character, each with its column and value.
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= 256 * Size + 4096);

    int Characters = 0;
    for (char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0u) != 0x80u) ++Characters;
    if (!Parse.Ok()) {
        TESSEL_FUZZ_CHECK(Parse.Column >= 1 && Parse.Column <= Characters + 1);
        const std::string Where = " at column " + std::to_string(Parse.Column);
        TESSEL_FUZZ_CHECK(
            Parse.Message == "the formula is empty" ||
            (Parse.Message.size() > Where.size() &&
             Parse.Message.compare(Parse.Message.size() - Where.size(), Where.size(), Where) == 0));
        return 0;
    }
    const Formula& F = Parse.Parsed;
    TESSEL_FUZZ_CHECK(Parse.Column == 0);
    TESSEL_FUZZ_CHECK(!F.Nodes().empty());
    TESSEL_FUZZ_CHECK(F.StackDepth() >= 1);
    for (std::size_t K = 0; K < F.ParameterCount(); ++K) {
        const std::string& Name = F.Parameters()[K];
        TESSEL_FUZZ_CHECK(!Name.empty() && Name != "x" && Name != "pi");
        TESSEL_FUZZ_CHECK(F.ParameterIndex(Name) == int(K));
        TESSEL_FUZZ_CHECK(Text.find(Name) != std::string_view::npos);
    }
    for (const FormulaNode& N : F.Nodes())
        TESSEL_FUZZ_CHECK(N.Column >= 1 && N.Column <= Characters);

    std::vector<Extended> Params(F.ParameterCount());
    for (std::size_t K = 0; K < Params.size(); ++K)
        Params[K] = 0.5L + Extended(K);
    std::vector<Extended> D(Params.size());
    for (const Extended X : {Extended(0), Extended(1), Extended(-2.5L), Extended(1e300L)}) {
        const Formula::Value V = F.Evaluate(X, Params);
        Extended DX = 0;
        const Formula::Value W = F.EvaluateWithDerivatives(X, Params, D, DX);
        if (V.Inside()) TESSEL_FUZZ_CHECK(std::isfinite(V.Y));
        if (W.Inside()) {
            // Where the derivatives exist, so does the value, the same one.
            TESSEL_FUZZ_CHECK(V.Inside() && SameValueBits(V.Y, W.Y));
            TESSEL_FUZZ_CHECK(std::isfinite(DX));
            for (const Extended Partial : D)
                TESSEL_FUZZ_CHECK(std::isfinite(Partial));
        } else if (W.Domain != FormulaDomain::NotFinite &&
                   W.Domain != FormulaDomain::PowerUndefined) {
            // Not a derivative's failure: the value fails at the same node.
            TESSEL_FUZZ_CHECK(V.Domain == W.Domain);
        }
        // Without a value there are no derivatives.
        if (!V.Inside()) TESSEL_FUZZ_CHECK(!W.Inside());
    }
    return 0;
}
