// Relative offset (full-curve display): a level across both traces of one force curve.
#pragma once

#include "core/programdata.h"
#include "widgets/pointertool.h"

namespace kaldex {

class IntegrationMarks;
class ReadoutsPanel;

/// The baseline follows the pointer; lblRelPiezo shows the piezo distance between the two
/// traces at its level ("----" outside the first trace's range) and lblRelTip the level's
/// distance below the first trace's first deflection.
class RelativeOffsetTool : public ui::PointerTool {
  public:
    RelativeOffsetTool(ProgramData& data, IntegrationMarks& marks, ReadoutsPanel& readouts)
        : data_(data), marks_(marks), readouts_(readouts) {}

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::SizeVerCursor; }

  private:
    void Measure(double y);

    ProgramData& data_;
    IntegrationMarks& marks_;
    ReadoutsPanel& readouts_;
};

}  // namespace kaldex
