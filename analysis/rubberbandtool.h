// The drag of the Tangent and Zoom tools: a figure drawn in invert mode from where the left
// button went down to the pointer, kept on the picture once the button is released.
#pragma once

#include "analysis/analysisview.h"
#include "widgets/rubberband.h"

namespace kaldex {

class RubberBandTool : public AnalysisTool {
  public:
    RubberBandTool(AnalysisView& view, ui::RubberBand::Shape shape);
    void Press(Qt::MouseButtons buttons, double x, double y) override;
    void Move(Qt::MouseButtons buttons, double x, double y) override;
    void Release(Qt::MouseButtons buttons, double x, double y) override;
    /// Choosing the tool leaves a finished figure on the picture for good.
    void Chosen() override { band_.Forget(); }
    void PictureRedrawn() override { band_.Forget(); }

  protected:
    /// The figure now runs from the drag's start to (x, y).
    virtual void Dragged(double anchorX, double anchorY, double x, double y) = 0;
    /// The button was released at (x, y).
    virtual void Finished(double anchorX, double anchorY, double x, double y) = 0;

    AnalysisView& view_;

  private:
    ui::RubberBand band_;
    double anchorX_ = 0, anchorY_ = 0;
    bool dragging_ = false;
};

}  // namespace kaldex
