// The Coordinates tool: a cross-hair pointer whose position the readouts follow.
#pragma once

#include "analysis/analysisview.h"

namespace kaldex {

class CoordinatesTool : public AnalysisTool {
  public:
    explicit CoordinatesTool(AnalysisView& view) : view_(view) {}
    void Move(Qt::MouseButtons, double x, double y) override { view_.ShowPointer(x, y); }
    Qt::CursorShape Shape() const override { return Qt::CrossCursor; }

  private:
    AnalysisView& view_;
};

}  // namespace kaldex
