// A legend sample line, as the composite graph's legend shows.
#pragma once

#include <QWidget>

namespace kaldex::ui {

/// A legend sample: a short horizontal black line, solid or dashed, one or two pixels wide.
class LegendLine : public QWidget {
  public:
    LegendLine(Qt::PenStyle style, int width, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Qt::PenStyle style_;
    int width_;
};

}  // namespace kaldex::ui
