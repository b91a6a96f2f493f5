// The fit views' plots, on Qt Charts: a chart panel that zooms with a rubber band and exports
// to PNG, SVG and PDF, the residuals of a fit and histograms.
#pragma once

#include <QChartView>
#include <QString>
#include <vector>

#include "core/atomicfile.h"
#include "core/fitreport.h"

namespace kaldex {

namespace ui {
class Dialogs;
}

/// A chart with axes; a drag zooms into its box, a right click shows the whole chart again.
class ChartPanel : public QChartView {
    Q_OBJECT
  public:
    explicit ChartPanel(QWidget* parent = nullptr);

    /// Writes the chart as it shows now to path, as PNG, SVG or PDF by its extension (PNG when
    /// it has none of these), through the safe writer.
    WriteStatus Export(const QString& path);
    /// Asks for a file name through dialogs and exports there; a failure is reported in a
    /// message naming the file.
    void ExportAsked(ui::Dialogs& dialogs, const QString& startName);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

/// Plots residuals (nN) over piezo positions (nm).
void ShowResiduals(QChart* chart, const std::vector<ResidualPoint>& residuals);

/// Plots a histogram of values (in unit) as bars: values are divided by the scale's factor and
/// the x axis is titled "quantity (prefix unit)"; the y axis counts files.
void ShowHistogram(QChart* chart, const std::vector<double>& values, const QString& quantity,
                   const QString& unit);

}  // namespace kaldex
