/*
 * Checks the outline of each marker kind by drawing it on a fresh RecordingCanvas and comparing
 * the recorded shapes with a table. Only kind and points are compared, so pens and brushes play no
 * part, but the order of the shapes, of a polygon's corners and of a line's two ends must match
 * exactly.
 */
#include "recording_canvas.h"
#include "render/markers.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

// A marker described by its ops: kind and points (lines as from, to).
struct Shape {
    OpKind Kind;
    std::vector<CanvasPoint> Points;
    friend bool operator==(const Shape&, const Shape&) = default;
};

std::vector<Shape> Draw(int Kind, MarkerForm Form = MarkerForm::Standard) {
    RecordingCanvas C;
    // Centre and half-size must agree with the edge constants below, for example L = 100 - 3 = 97.
    DrawMarker(C, 100, 50, Kind, 3, Form);
    std::vector<Shape> Shapes;
    // Drawn() drops MoveTo, yet no start point is lost, since a recorded LineTo holds both its
    // ends.
    for (const CanvasOp& Op : C.Drawn())
        Shapes.push_back({Op.Kind, Op.Points});
    return Shapes;
}

// Centre (100, 50), half-size 3.
constexpr int L = 97, R = 103, T = 47, B = 53, X = 100, Y = 50;

Shape Line(int X1, int Y1, int X2, int Y2) {
    return {OpKind::LineTo, {{X1, Y1}, {X2, Y2}}};
}
Shape Poly(std::vector<CanvasPoint> P) {
    return {OpKind::Polygon, std::move(P)};
}
Shape Rect(int X1, int Y1, int X2, int Y2) {
    return {OpKind::Rectangle, {{X1, Y1}, {X2, Y2}}};
}
const Shape Circle{OpKind::Ellipse, {{L, T}, {R, B}}};

// Row n of the table belongs to kind n + 1. Corner order matters: the same four corners in another
// order give a crossed outline instead of a box.
TEST(MarkerTest, TheTwentyOneShapes) {
    const std::vector<std::vector<Shape>> Want = {
        {Line(L, T, R, B), Line(R, T, L, B)},
        {Circle},
        {Poly({{L, B}, {R, B}, {X, T}})},
        {Rect(L, T, R, B)},
        {Poly({{L, Y}, {X, T}, {R, Y}, {X, B}})},
        {Line(L, Y, R, Y), Line(X, T, X, B)},
        {Rect(L, T, X, Y), Rect(X, Y, R, B)},
        {Poly({{L, T}, {R, T}, {X, B}})},
        {Poly({{L, Y}, {X, T}, {R, Y}, {R, B}, {L, B}})},
        {Line(L, T, R, T), Line(L, B, R, B), Line(X, T, X, B)},
        {Poly({{L, B}, {L, T}, {R, B}, {R, T}})},
        {Poly({{L, B}, {R, B}, {L, T}, {R, T}})},
        {Poly({{L, Y}, {R, Y}, {X, B}, {X, T}})},
        {Poly({{L, Y}, {R, Y}, {X, T}, {X, B}})},
        {Line(L, T, L, B), Line(R, T, R, B), Line(L, Y, R, Y)},
        {Rect(X, T, R, Y), Rect(L, Y, X, B)},
        {Line(L, T, L, B), Line(R, B, L, B), Line(R, B, R, T)},
        {Line(L, T, R, T), Line(L, B, R, T), Line(L, B, R, B)},
        {Line(L, T, R, T), Line(L, T, R, B), Line(L, B, R, B)},
        {Line(L, B, L, T), Line(R, T, L, T), Line(R, T, R, B)},
        {Line(L, T, R, T), Line(R, B, R, T), Line(R, B, L, B)},
    };
    for (int Kind = 1; Kind <= 21; ++Kind)
        EXPECT_EQ(Draw(Kind), Want[std::size_t(Kind - 1)]) << "kind " << Kind;
}

// Covers both sides of the valid range 1 to 21, and a number far outside it.
TEST(MarkerTest, AnyOtherKindIsACircle) {
    for (int Kind : {0, -1, 22, 7777})
        EXPECT_EQ(Draw(Kind), std::vector<Shape>{Circle}) << Kind;
    EXPECT_EQ(Draw(7777, MarkerForm::Monochrome), std::vector<Shape>{Circle});
}

TEST(MarkerTest, MonochromeKindTwoIsAShield) {
    EXPECT_EQ(Draw(2, MarkerForm::Monochrome),
              std::vector<Shape>{Poly({{L, T}, {R, T}, {R, Y}, {X, B}, {L, Y}})});
    // Kind 3 must look the same in both forms, so the monochrome form does not alter it.
    EXPECT_EQ(Draw(3, MarkerForm::Monochrome), Draw(3));
}

} // namespace
} // namespace tessel::test
