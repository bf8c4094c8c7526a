/*
 * Turns each canvas call into a CanvasOp that holds a copy of the pen, brush and font in force, so
 * that tests can examine a drawing afterwards. The setters change the state before they record, so
 * their own op already shows the new value. The queries scan Ops in call order and, apart from
 * FindText, return copies.
 */
#include "recording_canvas.h"

namespace tessel::test {

RecordingCanvas::RecordingCanvas(int Width, int Height, int Dpi)
    : Width_(Width), Height_(Height), Dpi_(Dpi) {}

// The reference points into Ops and may dangle once another op is added, so callers fill in the op
// at once.
CanvasOp& RecordingCanvas::Record(OpKind Kind) {
    CanvasOp& Op = Ops.emplace_back();
    Op.Kind = Kind;
    Op.Pen = Pen_;
    Op.Brush = Brush_;
    Op.Font = Font_;
    return Op;
}

void RecordingCanvas::SetPen(const CanvasPen& Pen) {
    Pen_ = Pen;
    Record(OpKind::SetPen);
}

void RecordingCanvas::SetBrushColor(TColor Color) {
    Brush_ = Color;
    Record(OpKind::SetBrush);
}

void RecordingCanvas::SetFont(const CanvasFont& Font) {
    Font_ = Font;
    Record(OpKind::SetFont);
}

void RecordingCanvas::MoveTo(int X, int Y) {
    Position_ = {X, Y};
    Record(OpKind::MoveTo).Points = {Position_};
}

void RecordingCanvas::LineTo(int X, int Y) {
    // Must record before the position moves, or both ends would be the same. After MoveTo(1, 2),
    // LineTo(5, 6) stores (1, 2) and (5, 6), and the next line starts at (5, 6).
    Record(OpKind::LineTo).Points = {Position_, {X, Y}};
    Position_ = {X, Y};
}

void RecordingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // The corners are kept as given, not sorted, and the current position does not change.
    Record(OpKind::Rectangle).Points = {{X1, Y1}, {X2, Y2}};
}

void RecordingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Record(OpKind::Ellipse).Points = {{X1, Y1}, {X2, Y2}};
}

void RecordingCanvas::Polygon(const std::vector<CanvasPoint>& Points) {
    Record(OpKind::Polygon).Points = Points;
}

void RecordingCanvas::FillClip() {
    Record(OpKind::FillClip);
}

void RecordingCanvas::DrawTextAt(int X, int Y, const std::string& Text, TextAlign Align) {
    CanvasOp& Op = Record(OpKind::Text);
    Op.Points = {{X, Y}};
    Op.Text = Text;
    Op.Align = Align;
}

std::vector<CanvasOp> RecordingCanvas::OfKind(OpKind Kind) const {
    std::vector<CanvasOp> Found;
    for (const CanvasOp& Op : Ops)
        if (Op.Kind == Kind) Found.push_back(Op);
    return Found;
}

std::vector<CanvasOp> RecordingCanvas::Drawn() const {
    std::vector<CanvasOp> Found;
    for (const CanvasOp& Op : Ops)
        switch (Op.Kind) {
        case OpKind::LineTo:
        case OpKind::Rectangle:
        case OpKind::Ellipse:
        case OpKind::Polygon:
        case OpKind::FillClip:
        case OpKind::Text:
            Found.push_back(Op);
            break;
        default:
            break;
        }
    return Found;
}

std::vector<std::string> RecordingCanvas::Texts() const {
    std::vector<std::string> Found;
    for (const CanvasOp& Op : Ops)
        if (Op.Kind == OpKind::Text) Found.push_back(Op.Text);
    return Found;
}

// The pointer refers to an element of Ops, so it must not be used after Clear or after further
// calls are recorded.
const CanvasOp* RecordingCanvas::FindText(const std::string& Text) const {
    for (const CanvasOp& Op : Ops)
        if (Op.Kind == OpKind::Text && Op.Text == Text) return &Op;
    return nullptr;
}

// Goes by the pen at the time of the line, so a later SetPen has no effect; outlines of
// rectangles, ellipses and polygons are not included.
std::vector<CanvasOp> RecordingCanvas::LinesIn(TColor Color) const {
    std::vector<CanvasOp> Found;
    for (const CanvasOp& Op : Ops)
        if (Op.Kind == OpKind::LineTo && Op.Pen.Color == Color) Found.push_back(Op);
    return Found;
}

} // namespace tessel::test
