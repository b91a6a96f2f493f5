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

/// Plots residuals (nN of force) over piezo positions (nm).
void ShowResiduals(QChart* chart, const std::vector<ResidualPoint>& residuals);

/// Plots the fitted trace's deflection (nm) over piezo position (nm), the fitted curve in red
/// and the contact point as a blue cross; nothing of the fit when it has no modulus. The data
/// at the sensitivity the fit used.
void ShowCurveAndFit(QChart* chart, const ForceCurve& curve, const FitSettings& settings,
                     const FitResult& result);

/// Plots E(delta): each window's modulus (a metric prefix that suits them) over its depth (nm),
/// points joined by a line; the windows without a modulus left out.
void ShowDepthProfile(QChart* chart, const std::vector<DepthPoint>& profile);

/// How a histogram's value axis counts.
struct HistogramAxis {
    /// Bins and ticks on powers of ten; values that are not positive are left out.
    bool logarithmic = false;
    /// The unit takes a metric prefix that suits the values; else the values stay in it.
    bool prefixed = true;
};

/// Plots a histogram of values (in unit) as bars, and the flagged values in the same bins
/// stacked on them in grey with a legend "flagged" (two area series, the values' first); the x
/// axis is titled "quantity (unit)" with the unit's prefix, its ticks round values of that one
/// unit; the y axis counts files. The title counts them: "Young's modulus (40 files)", with
/// flagged ones "Young's modulus (40 files, 3 flagged)".
void ShowHistogram(QChart* chart, const std::vector<double>& values, const QString& quantity,
                   const QString& unit, HistogramAxis axis = {},
                   const std::vector<double>& flagged = {});

}  // namespace kaldex
