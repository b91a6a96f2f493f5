// The Horizontal baseline tool: dragging moves the vertical line lnHorizontal to a piezo
// position, which the indentation is measured from.
#pragma once

#include "analysis/analysisview.h"

namespace kaldex {

class HorizontalBaselineTool : public AnalysisTool {
  public:
    explicit HorizontalBaselineTool(AnalysisView& view) : view_(view) {}
    void Move(Qt::MouseButtons buttons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::SizeHorCursor; }

  private:
    AnalysisView& view_;
};

}  // namespace kaldex
