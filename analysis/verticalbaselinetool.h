// The Vertical baseline tool: dragging moves the horizontal line lnVertical to a deflection.
#pragma once

#include "analysis/analysisview.h"

namespace kaldex {

class VerticalBaselineTool : public AnalysisTool {
  public:
    explicit VerticalBaselineTool(AnalysisView& view) : view_(view) {}
    void Move(Qt::MouseButtons buttons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::SizeVerCursor; }

  private:
    AnalysisView& view_;
};

}  // namespace kaldex
