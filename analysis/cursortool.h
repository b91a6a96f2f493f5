// The Cursor tool: an arrow pointer; the readouts stand still.
#pragma once

#include "analysis/analysisview.h"

namespace kaldex {

class AnalysisCursorTool : public AnalysisTool {
  public:
    Qt::CursorShape Shape() const override { return Qt::ArrowCursor; }
};

}  // namespace kaldex
