// What the full curve analysis window's mouse tools act on, and the hooks it calls on them.
#pragma once

#include <optional>

#include "widgets/pointertool.h"

namespace kaldex {

namespace ui {
class PictureBox;
}

/// The window as its tools see it: the picture they draw on and the readouts they set.
class AnalysisView {
  public:
    virtual ~AnalysisView() = default;

    virtual ui::PictureBox& Picture() = 0;
    /// The pointer is at (x, y): its readouts follow.
    virtual void ShowPointer(double x, double y) = 0;
    /// The horizontal baseline moves to x, its readout with it; a captured tangent's
    /// indentation follows.
    virtual void MoveHorizontalBaseline(double x) = 0;
    /// The vertical baseline moves to y, its readout with it.
    virtual void MoveVerticalBaseline(double y) = 0;
    /// The slope of the tangent being dragged, or nothing for a vertical line.
    virtual void ShowTangentSlope(std::optional<double> slope) = 0;
    /// A tangent drag that began at (anchorX, anchorY) was released.
    virtual void TangentReleased(double anchorX, double anchorY) = 0;
    /// A zoom box from (anchorX, anchorY) to (endX, endY) was released.
    virtual void BoxReleased(double anchorX, double anchorY, double endX, double endY) = 0;
};

/// One tool of the analysis window's tool bar; it handles only the events it overrides.
class AnalysisTool : public ui::PointerTool {
  public:
    void Press(Qt::MouseButtons, double, double) override {}
    void Move(Qt::MouseButtons, double, double) override {}
    void Release(Qt::MouseButtons, double, double) override {}
    /// Its icon was clicked, also while it is already the active tool.
    virtual void Chosen() {}
    /// The picture was cleared and drawn again: what the tool showed on it is gone.
    virtual void PictureRedrawn() {}
};

/// A press or release of the left button, or a move with it held.
inline bool LeftButton(Qt::MouseButtons buttons) {
    return buttons.testFlag(Qt::LeftButton);
}

}  // namespace kaldex
