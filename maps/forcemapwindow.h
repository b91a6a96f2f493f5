// A force volume's window: the height image, and after a fit of every curve the maps of
// modulus, contact height, pull-off force, work of adhesion and flags. Each map has its colour
// bar (range from robust percentiles, editable), a readout under the pointer, a pixel's curve
// and fit on a click, a region's statistics and histogram, and exports.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/forcemap.h"
#include "core/mapimage.h"
#include "services/appcontext.h"

class QAction;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;

namespace kaldex {

class ColourBar;
class FitRun;
class HistogramBars;
class MapPicture;

class ForceMapWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum MapKind { kHeight, kModulus, kContactHeight, kPullOff, kAdhesion, kFlags, kMapKinds };

    explicit ForceMapWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~ForceMapWindow() override;

    /// Opens a force volume: its height image shown, fits of another map dropped. False (a
    /// message over messageOver said why) when the file is not one or cannot be read; the
    /// window then stays as it was.
    bool Open(const std::string& path, QWidget* messageOver = nullptr);
    const ForceMap& Map() const { return map_; }

    /// Asks for the fit's settings, then fits every curve with progress and Cancel.
    void AskFit();
    /// Fits every curve with settings.
    void Fit(const FitSettings& settings);
    void Cancel();

    /// The map shown.
    void ShowMap(MapKind kind);
    MapKind Shown() const { return shown_; }
    /// The values of a map, row by row: NaN where a pixel has no value or is flagged.
    std::vector<double> Values(MapKind kind) const;
    /// One pixel's value, as Values.
    double ValueAt(MapKind kind, std::int64_t index) const;
    /// Why a pixel of the map has no value: flagged, no result; nothing when it has one.
    enum class PixelState { Value, Flagged, NoResult };
    PixelState State(MapKind kind, std::int64_t index) const;

    /// The readout's text for a pixel (row, column from 0).
    QString ReadoutText(int row, int column) const;
    /// Marks a region (rows and columns from 0, inclusive) as the rubber band does.
    void MarkRegion(int row1, int column1, int row2, int column2);
    /// Shows a pixel's curve and fit beside the window (as a click does).
    void ShowPixel(int row, int column);

    MapPicture* Picture() const { return picMap; }
    /// The CSV of every curve fitted so far, as kaldex-fit writes it.
    std::string CsvText() const;

  signals:
    void runFinished(bool cancelled);
    /// A pixel's curve and fit were shown beside the window.
    void pixelShown();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void CreateMenus();
    /// Draws the map shown with the range in the boxes.
    void Redraw();
    /// Range from the values' percentiles, into the boxes, then drawn.
    void AutoRange();
    void ShowRegionStatistics();
    void ShowProgress();
    QString ValueText(MapKind kind, double v) const;
    std::string CurvePath(std::int64_t index) const;
    void ExportPng();
    void ExportGrid();
    void ExportCsv();
    /// Asks where, then writes text there; a message when it cannot be written.
    void SaveCsv(const QString& title, const QString& startName, const std::string& text);

    AppContext& ctx_;
    ForceMap map_;
    MapKind shown_ = kHeight;
    std::vector<std::optional<FileFit>> fits_;
    FitSettings settings_;
    std::unique_ptr<FitRun> run_;
    std::unique_ptr<FitRun> pixelRun_;
    bool running_ = false;
    int done_ = 0;
    ColourRange range_;
    bool settingRange_ = false;

    QTabBar* tabMaps = nullptr;
    MapPicture* picMap = nullptr;
    ColourBar* picColourBar = nullptr;
    QDoubleSpinBox* txtLow = nullptr;
    QDoubleSpinBox* txtHigh = nullptr;
    QPushButton* cmdAutoRange = nullptr;
    QLabel* lblReadout = nullptr;
    QLabel* lblRegion = nullptr;
    HistogramBars* picHistogram = nullptr;
    QProgressBar* prgFit = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    QAction* mnuFitMap = nullptr;
    QAction* mnuExportPng = nullptr;
    QAction* mnuExportGrid = nullptr;
    QAction* mnuExportCsv = nullptr;
    QAction* mnuClose = nullptr;
};

}  // namespace kaldex
