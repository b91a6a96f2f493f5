// Makes every window, owns them, and serves what the windows ask of each other.
#pragma once

#include <memory>

#include "services/appcontext.h"

namespace kaldex {

class MainWindow;
class CompositeGraph;
class CommentDialog;
class ForceConstantDialog;
class BrowseWindow;
class ParameterListing;
class SelectedFilesWindow;
class CurveListingDialog;
class MeasurementLogWindow;
class SubtractionWindow;
class StatisticsWindow;
class AnalysisWindow;
class FitWindows;
class ForceMapWindow;
class ReportDocuments;
namespace help {
class HelpWindows;
}

class WindowHub : public WindowServices {
  public:
    /// Creates every window hidden, in start-up order, and runs the main window's start-up.
    /// Without reports, report documents are RTF files opened by the desktop's word processor.
    WindowHub(ProgramData& data, ui::Dialogs& dialogs, ReportDocuments* reports = nullptr);
    /// When the other windows are made: with the main window, or once it shows
    /// (CreateOtherWindows), so that a start shows its first window as early as it can.
    enum class Start { AllWindows, MainWindowFirst };
    /// Same, with the main window's two sides in startFolder.
    WindowHub(ProgramData& data, ui::Dialogs& dialogs, const QString& startFolder,
              Start start = Start::AllWindows, ReportDocuments* reports = nullptr);
    /// Makes the windows other than the main one and runs the main window's start-up; once.
    /// Until then the services find those windows missing and do nothing.
    void CreateOtherWindows();
    /// Deletes the windows in reverse order.
    ~WindowHub() override;
    WindowHub(const WindowHub&) = delete;
    WindowHub& operator=(const WindowHub&) = delete;

    AppContext& Context() { return ctx_; }
    Notifier& Notify() { return notifier_; }

    MainWindow* Main() const { return main_.get(); }
    CompositeGraph* Graph() const { return graph_.get(); }
    CommentDialog* Comment() const { return comment_.get(); }
    ForceConstantDialog* ForceConstant() const { return forceConstant_.get(); }
    BrowseWindow* Browse() const { return browse_.get(); }
    ParameterListing* Listing() const { return listing_.get(); }
    SelectedFilesWindow* SelectedFiles() const { return selectedFiles_.get(); }
    CurveListingDialog* CurveListing() const { return curveListing_.get(); }
    MeasurementLogWindow* MeasurementLog() const { return measurementLog_.get(); }
    SubtractionWindow* Subtraction() const { return subtraction_.get(); }
    StatisticsWindow* Statistics() const { return statistics_.get(); }
    AnalysisWindow* Analysis() const { return analysis_.get(); }
    /// Null until a help window was first asked for.
    help::HelpWindows* Help() const { return help_.get(); }

    void PrepareGraph(bool fullCurve) override;
    bool PlotOverlay(const CurveSet& set) override;
    bool PlotFullCurve(const CurveSet& set) override;
    const PlotState& GraphPlot() const override;
    const AverageCurve& GraphAverage() const override;
    std::vector<std::string> GraphFiles() const override;
    std::vector<std::string> MeasurementFileHeading() const override;
    std::optional<std::string> MeasurementLogHeading() const override;
    void AskForceConstant(std::vector<std::string> files, std::function<void()> then) override;
    void AskComment(std::function<void()> then) override;
    void ShowParameterListing(const QString& fileLabel, const QString& headerText) override;
    void ShowSelectedFiles() override;
    void ShowCurveListing() override;
    void BrowseFrom(int first) override;
    void BrowseFiles(const std::string& folder, const std::vector<std::string>& names,
                     int pageFirst, bool newSelection) override;
    void ShowMeasurementLog() override;
    void ShowAnalysis(const CurveSet& set) override;
    void ShowSubtraction() override;
    void ShowStatistics() override;
    void ShowHelp(help::HelpTopic topic) override;
    void ShowAbout() override;
    void ShowVersion() override;
    void AskFitSettings(double fileSpringConstant,
                        std::function<void(const FitSettings&)> then) override;
    void ShowFitDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                        const FitSettings& settings, const FitResult& result,
                        bool withCurve = false) override;
    void ShowFitResults(std::vector<std::string> paths) override;
    void FitSelected(QWidget* over, std::vector<std::string> paths) override;
    void FitSourceFolder(QWidget* over) override;
    FitWindows* Fits() const { return fits_.get(); }
    void ShowForceMap(QWidget* over, const std::string& path) override;
    /// Null until a map was opened.
    ForceMapWindow* ForceMap() const { return forceMap_.get(); }

  private:
    /// Makes set the composite set and announces it.
    void StoreSet(const CurveSet& set);

    Notifier notifier_;
    std::unique_ptr<ReportDocuments> ownReports_;
    AppContext ctx_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<CompositeGraph> graph_;
    std::unique_ptr<ForceConstantDialog> forceConstant_;
    std::unique_ptr<BrowseWindow> browse_;
    std::unique_ptr<ParameterListing> listing_;
    std::unique_ptr<SelectedFilesWindow> selectedFiles_;
    std::unique_ptr<CurveListingDialog> curveListing_;
    std::unique_ptr<SubtractionWindow> subtraction_;
    std::unique_ptr<StatisticsWindow> statistics_;
    std::unique_ptr<CommentDialog> comment_;
    std::unique_ptr<MeasurementLogWindow> measurementLog_;
    std::unique_ptr<AnalysisWindow> analysis_;
    std::unique_ptr<help::HelpWindows> help_;
    std::unique_ptr<FitWindows> fits_;
    std::unique_ptr<ForceMapWindow> forceMap_;
};

}  // namespace kaldex
