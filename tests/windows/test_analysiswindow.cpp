// The full curve analysis window as a user meets it: Analyse Selected from the browse window,
// the tools and their readouts, the tangent and the indentation, captures and their list.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "analysis/analysiswindow.h"
#include "analysis/captureswindow.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/selectedfileswindow.h"
#include "help/helpwindow.h"
#include "help/helpwindows.h"
#include "tests/support/fakereportdocuments.h"
#include "widgets/clickimage.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

// With this Y value a sample of 100 reads as 1 nm; piezo positions run up to 550 nm.
constexpr const char* kNanometreScale = "\\Y value: 327.68";

// n points per trace; the retraction falls evenly from `top` nm to `zero` nm at its last
// point (the zero deflection level), the extension lies 2 nm above it.
ForceFileLayout Falling(int n, double top, double zero) {
    ForceFileLayout layout;
    layout.yArgValue = kNanometreScale;
    for (int j = 0; j < n; ++j) {
        const double y = top + (zero - top) * j / (n - 1);
        layout.retract.push_back(static_cast<std::int16_t>(std::lround(y * 100)));
        layout.extend.push_back(static_cast<std::int16_t>(std::lround((y + 2) * 100)));
    }
    return layout;
}

class AnalysisWindowTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The same program with report documents that only record what is asked of them.
        hub.reset();
        hub = std::make_unique<WindowHub>(data, dialogs, &reports);
        mainWindow = hub->Main();
        window = hub->Analysis();
    }
    void TearDown() override {
        if (hub->Help()) hub->Help()->Help(help::HelpTopic::Indentation)->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{window->Captures(), window, hub->Browse(),
                                                          hub->SelectedFiles()})
            w->hide();
        AppFixture::TearDown();
    }

    /// Browses the named files and checks the boxes of the given panels, in that order.
    void Browse(const QStringList& names, std::initializer_list<int> checked) {
        OpenFolders();
        SelectNames(names);
        ShowChosen();
        ASSERT_TRUE(hub->Browse()->isVisible());
        for (int p : checked) Find<QCheckBox>(hub->Browse(), "chkSelect", p)->click();
    }
    void AnalyseSelected() { Find<QAction>(hub->Browse(), "mnuAnalyseSelected")->trigger(); }
    /// The named files of the source folder read as the browse window reads them.
    CurveSet Load(const QStringList& names) const {
        LoadRequest request;
        request.folder = source.path().toStdString();
        for (const QString& name : names) request.names.push_back(name.toStdString());
        request.options = BrowseReadOptions();
        const LoadOutcome loaded = LoadCurveSet(request);
        EXPECT_TRUE(loaded.Complete());
        return loaded.set;
    }
    /// Writes the files and hands them to the window as Analyse Selected does.
    void Analyse(const std::vector<std::pair<QString, ForceFileLayout>>& files) {
        QStringList names;
        for (const auto& [name, layout] : files) {
            WriteSpec(name, layout);
            names << name;
        }
        set = Load(names);
        window->AnalyseSet(set);
        ASSERT_TRUE(window->isVisible());
    }

    ui::PictureBox* Picture() const { return Find<ui::PictureBox>(window, "Picture1"); }
    QString Label(const char* name) const { return Find<QLabel>(window, name)->text(); }
    void Choose(const char* icon) {
        QTest::mouseClick(Find<ui::ClickImage>(window, icon), Qt::LeftButton);
    }
    // The picture's own mouse events, at exact user coordinates.
    void Press(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        emit Picture()->MouseDown(b, x, y);
    }
    void MoveHeld(double x, double y) { emit Picture()->MouseMove(Qt::LeftButton, x, y); }
    void Release(double x, double y) { emit Picture()->MouseUp(Qt::LeftButton, x, y); }
    void Drag(const char* icon, double x1, double y1, double x2, double y2) {
        Choose(icon);
        Press(x1, y1);
        MoveHeld(x2, y2);
        Release(x2, y2);
    }
    /// A pointer move without a button over a control, at a pixel of it.
    static void MovePointer(QWidget* control, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), control->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(control, &move);
    }
    void Trigger(const char* item) { Find<QAction>(window, item)->trigger(); }
    QStringList MenuCaptions() const {
        QStringList captions;
        for (const QAction* a : Find<QMenu>(window, "mnuForceCurves")->actions())
            captions << a->text();
        return captions;
    }
    QColor PixelAt(double x, double y) const {
        const QPointF p = Picture()->ToPixel(x, y);
        return Picture()->Image().pixelColor(static_cast<int>(std::lround(p.x())),
                                             static_cast<int>(std::lround(p.y())));
    }
    /// Whether the pixel of (x, y) or one of its eight neighbours is not white: a line drawn
    /// through the point, wherever the rounding put it.
    bool MarkedNear(double x, double y) const {
        const QPoint p = Picture()->ToPixel(x, y).toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Picture()->Image().pixelColor(p.x() + dx, p.y() + dy) != Qt::white) return true;
        return false;
    }
    /// Points of a trace inside the picture, and how many of them are black.
    std::pair<int, int> BlackPoints(const std::vector<float>& x,
                                    const std::vector<float>& y) const {
        int inside = 0, black = 0;
        const QRect area = Picture()->rect();
        for (std::size_t j = 0; j < x.size() && j < y.size(); ++j) {
            if (!area.contains(Picture()->ToPixel(x[j], y[j]).toPoint())) continue;
            ++inside;
            black += PixelAt(x[j], y[j]) == Qt::black;
        }
        return {inside, black};
    }
    QStringList MeasureRows() const {
        return Rows(Find<QListWidget>(window->Captures(), "lstMeasure"));
    }
    /// The tangent of the worked example on the curve shown: (100, 40) to (110, 60), slope 2.
    void DrawExampleTangent() { Drag("imgTangent", 100, 40, 110, 60); }
    void MoveBaselineTo(double x) { Drag("imgShifter", x, 0, x, 0); }

    FakeReportDocuments reports;
    AnalysisWindow* window = nullptr;
    /// The set handed to the window last.
    CurveSet set;
};

TEST_F(AnalysisWindowTest, StartsWithItsLayoutAndMenus) {
    EXPECT_EQ(window->windowTitle(), "Full Curve Analysis");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Picture()->geometry(), ui::TwipRect(1560, 240, 6855, 3615));
    EXPECT_EQ(Picture()->backColor(), QColor(Qt::white));
    EXPECT_EQ(Picture()->drawMode(), ui::PictureBox::DrawMode::Invert);
    EXPECT_EQ(Find<QWidget>(window, "Picture3")->geometry(), ui::TwipRect(0, 120, 1455, 2295));
    const std::pair<const char*, const char*> captions[] = {
        {"Label1", "Tip Deflection (nm)"},
        {"Label6", "Piezo Position (nm)"},
        {"Label3", "Horizontal Offset (nm)"},
        {"Label4", "Vertical Offset (nm)"},
        {"Label5", "Tangent slope (nm/nm)"},
        {"Label2", "Indentation (nm)"},
        {"Label7", "Click right mouse button for measurement capture options"},
    };
    for (const auto& [name, caption] : captions) EXPECT_EQ(Label(name), caption) << name;
    EXPECT_EQ(Find<QLabel>(window, "lblIndentation")->geometry(),
              ui::TwipRect(8880, 3840, 855, 255));
    EXPECT_FALSE(Find<QWidget>(window, "lnHorizontal")->isVisible());
    const QTimer* timer = Find<QTimer>(window, "Timer1");
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());

    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"mnuExit", "&Exit to Overlay", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuCopy", "&Copy Force Curve Image to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuCreate", "Create &Report Document", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuEditExisting", "Edit &Existing Report Document", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnuSelectCurve0", "Select curve to analyse", {}},
        {"mnuSaveMeasurements", "Save Measurements to &File", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnuShowMeasurements", "&Show Measurements", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuCopyMeasurements", "Copy &Measurements to Clipboard",
         QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"mnuDeleteAll", "&Delete All Measurements", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mnuDeleteLast", "Delete &Last Measurement", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"mnuHelp", "&Help", {}},
        {"mnuCaptureIndentation", "&Capture Indentation", {}},
        {"mnuCaptureOffset", "&Capture Offset Values", {}},
        {"mnuCaptureCoordinates", "&Capture Curve Coordinates", {}},
    };
    for (const auto& item : items) {
        const QAction* action = Find<QAction>(window, item.name);
        EXPECT_EQ(action->text(), item.caption) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    EXPECT_EQ(window->Captures()->windowTitle(), "Full Curve Measurements");
    EXPECT_EQ(Find<QPushButton>(window->Captures(), "Command1")->text(), "O.K.");
}

TEST_F(AnalysisWindowTest, AnalyseSelectedHandsOverBothTracesAndPlotsCurveZero) {
    WriteSpec("a.001", Falling(128, 70, 0));
    WriteSpec("b.001", Falling(512, 20, 5));
    WriteSpec("c.001", Falling(256, 20, 5));
    Browse({"a.001", "b.001", "c.001"}, {1, 0});
    AnalyseSelected();

    EXPECT_FALSE(hub->Browse()->isVisible());
    ASSERT_TRUE(window->isVisible());
    const CurveGrid& table = data.store.CurveTable;
    EXPECT_EQ(data.store.CurveCount, 2);
    EXPECT_EQ(table.ColumnCount(), 2) << "one column per entry";
    EXPECT_EQ(table.Marker(0), SourcePath("a.001"));
    EXPECT_EQ(table.Marker(1), SourcePath("b.001"));
    EXPECT_FALSE(table.IsEmpty(256, 0)) << "both traces of 128 points";
    EXPECT_TRUE(table.IsEmpty(257, 0));
    EXPECT_FALSE(table.IsEmpty(1024, 1)) << "both traces of 512 points";
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")),
              (QStringList{"a.001", "b.001"}));
    EXPECT_EQ(MenuCaptions(), (QStringList{"Select curve to analyse", "a.001", "b.001"}));

    // Curve 0: 128 points per trace, both traces drawn.
    const CurveSet files = Load({"a.001", "b.001"});
    const ForceCurve& a = files.curves[0].curve;
    EXPECT_EQ(Label("lblCurveName"), QString::fromStdString(SourcePath("a.001")));
    ASSERT_TRUE(window->Plotted());
    EXPECT_EQ(window->Plotted()->PointCount(), 128);
    EXPECT_EQ(window->Plotted()->zeroDeflectionLevel, 0);
    for (const auto* trace : {&a.retract, &a.extend}) {
        const auto [inside, black] = BlackPoints(a.positions, *trace);
        EXPECT_GE(inside, 100);
        EXPECT_EQ(black, inside);
    }

    // The curve menu plots curve 1: 512 points.
    Trigger("mnuSelectCurve2");
    const ForceCurve& b = files.curves[1].curve;
    EXPECT_EQ(Label("lblCurveName"), QString::fromStdString(SourcePath("b.001")));
    EXPECT_EQ(window->Plotted()->PointCount(), 512);
    EXPECT_FLOAT_EQ(window->Plotted()->zeroDeflectionLevel, 5);
    const auto [inside, black] = BlackPoints(b.positions, b.retract);
    EXPECT_GE(inside, 400);
    EXPECT_EQ(black, inside);

    Trigger("mnuSelectCurve0");  // names no curve: nothing changes
    EXPECT_EQ(window->Plotted()->PointCount(), 512);
    EXPECT_EQ(Label("lblCurveName"), QString::fromStdString(SourcePath("b.001")));

    Trigger("mnuExit");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(MenuCaptions(), QStringList{"Select curve to analyse"});
}

TEST_F(AnalysisWindowTest, ACurveWithEveryDeflectionNegativeIsDrawnWhole) {
    // A cell curve: the retraction from -250 down to -300 nm, the extension 2 nm above it. Its
    // first deflection x 1.2 lies below every point.
    Analyse({{"cell.001", Falling(128, -250, -300)}});
    ASSERT_TRUE(window->Plotted());
    const ForceCurve& c = set.curves[0].curve;
    for (const auto* trace : {&c.retract, &c.extend}) {
        const auto [inside, black] = BlackPoints(c.positions, *trace);
        EXPECT_EQ(inside, 128) << "every point within the picture";
        EXPECT_EQ(black, inside);
    }
}

TEST_F(AnalysisWindowTest, AnEmptySetShowsTheWindowWithNothingLoaded) {
    WriteSpec("a.001", Falling(128, 70, 0));
    WriteSpec("b.001", Falling(128, 70, 0));
    Browse({"a.001", "b.001"}, {0, 0});  // checked and unchecked again
    ASSERT_EQ(data.selected.Count(), 0);
    AnalyseSelected();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(hub->Browse()->isVisible());
    EXPECT_EQ(data.store.CurveCount, 0);
    EXPECT_EQ(MenuCaptions(), QStringList{"Select curve to analyse"});
    EXPECT_EQ(Label("lblCurveName"), "");
    QImage blank(Picture()->Image().size(), Picture()->Image().format());
    blank.fill(Qt::white);
    EXPECT_EQ(Picture()->Image(), blank);
}

TEST_F(AnalysisWindowTest, ASetWithoutACurveToDrawLeavesThePictureBlank) {
    QImage blank(Picture()->Image().size(), Picture()->Image().format());
    blank.fill(Qt::white);
    Analyse({{"a.001", Falling(128, 70, 0)}});
    ASSERT_NE(Picture()->Image(), blank);
    Trigger("mnuExit");

    // A file that is not a force curve is named, over a picture without the curve before.
    WriteImage("notes.001");
    set = Load({"notes.001", "a.001"});
    window->AnalyseSet(set);
    EXPECT_EQ(MenuCaptions(), (QStringList{"Select curve to analyse", "notes.001", "a.001"}));
    EXPECT_EQ(Label("lblCurveName"), QString::fromStdString(SourcePath("notes.001")));
    EXPECT_FALSE(window->Plotted());
    EXPECT_EQ(Picture()->Image(), blank);
    Trigger("mnuSelectCurve2");
    EXPECT_TRUE(window->Plotted());
    Trigger("mnuExit");

    window->AnalyseSet(CurveSet{});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(MenuCaptions(), QStringList{"Select curve to analyse"});
    EXPECT_EQ(Label("lblCurveName"), "");
    EXPECT_EQ(Picture()->Image(), blank);
}

TEST_F(AnalysisWindowTest, TheTangentExampleGivesAnIndentationOf15) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    DrawExampleTangent();
    EXPECT_EQ(Label("lblTangent"), "2.00");
    // The finished tangent is on the picture, in invert mode over the white ground.
    EXPECT_TRUE(MarkedNear(105, 50));

    MoveBaselineTo(95);
    EXPECT_EQ(Label("lblHorizontal"), "95.00");
    EXPECT_EQ(Label("lblIndentation"), "15.00");  // x0 = 100 + (0 - 40) / 2 = 80
    const auto* line = Find<ui::LineOverlay>(window, "lnHorizontal");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->X1(), 95);
    MoveBaselineTo(70);
    EXPECT_EQ(Label("lblIndentation"), "10.00");

    // The next press erases the finished line; a vertical drag shows no slope and captures
    // none, so the tangent before stays in force. (The first line stays on the picture: the
    // Tangent tool was chosen again since.)
    Drag("imgTangent", 200, 20, 210, 40);  // x0 = 200 + (0 - 20) / 2 = 190
    EXPECT_TRUE(MarkedNear(205, 30));
    Press(50, 10);
    EXPECT_FALSE(MarkedNear(205, 30));
    MoveHeld(50, 20);
    EXPECT_EQ(Label("lblTangent"), "");
    Release(50, 20);
    MoveBaselineTo(95);
    EXPECT_EQ(Label("lblIndentation"), "95.00");

    // A click without a drag keeps the slope shown and takes the click as the anchor.
    DrawExampleTangent();
    Press(120, 40);
    Release(120, 40);
    EXPECT_EQ(Label("lblTangent"), "2.00");
    MoveBaselineTo(95);
    EXPECT_EQ(Label("lblIndentation"), "5.00");  // x0 = 120 - 40 / 2 = 100

    // Choosing the tool again leaves a finished line on the picture.
    Drag("imgTangent", 300, 10, 310, 30);
    Choose("imgTangent");
    Press(400, 5);
    EXPECT_TRUE(MarkedNear(305, 20));
}

TEST_F(AnalysisWindowTest, OnlyAHorizontalTangentHasNoIndentation) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    Drag("imgTangent", 0, 0, 1000, 0);
    EXPECT_EQ(Label("lblTangent"), "0.00");
    MoveBaselineTo(95);
    EXPECT_EQ(Label("lblIndentation"), "----");
    Trigger("mnuCaptureIndentation");
    EXPECT_TRUE(data.captures.Lines().empty());

    // A slope of 0.004 is not 0: it meets the zero level at 0 + (0 - 0) / 0.004 = 0.
    Drag("imgTangent", 0, 0, 1000, 4);
    EXPECT_EQ(Label("lblTangent"), "0.00400");
    MoveBaselineTo(95);
    EXPECT_EQ(Label("lblIndentation"), "95.00");
}

TEST_F(AnalysisWindowTest, ASoftSamplesSlopeIsShownAndUsedWhole) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    // Slope 24.8 / 1000 = 0.0248: two decimals would show 0.02.
    Drag("imgTangent", 500, 80, 1500, 104.8);
    EXPECT_EQ(Label("lblTangent"), "0.0248");
    MoveBaselineTo(360);
    // The tangent meets the zero level at 500 + (0 - 80) / 0.0248 = -2725.806, 3085.806 from
    // the baseline (with a slope of 0.02 it would be 500 - 4000 = -3500, and 3860).
    const double x0 = 500 + (0 - 80) / ((104.8 - 80) / (1500 - 500));
    EXPECT_NEAR(x0, -2725.806, 1e-3);
    EXPECT_EQ(Label("lblIndentation"), QString::number(std::fabs(x0 - 360), 'f', 2));
    EXPECT_EQ(Label("lblIndentation"), "3085.81");

    // The captures carry the values, with three significant digits where two decimals would
    // show fewer than two.
    Drag("imgShifterY", 0, 0.0123, 0, 0.0123);
    Trigger("mnuCaptureIndentation");
    Trigger("mnuCaptureOffset");
    Trigger("mnuCaptureCoordinates");
    EXPECT_EQ(data.captures.Lines(),
              (std::vector<std::string>{"Indentation (nm),3085.81", "Offset(nm),360.00,0.0123",
                                        "Coordinates (nm),0.00,0.0123"}));
}

TEST_F(AnalysisWindowTest, TheWindowDrawsFromItsOwnStateAndLeavesTheCompositeSetAlone) {
    // A composite set of three curves, as an overlay left it.
    WriteSpec("o.001", Falling(256, 30, 2));
    CurveSet overlay = Load({"o.001", "o.001", "o.001"});
    overlay.traces = TraceChoice::Retract;
    StoreCurveSet(overlay, data.store.CurveTable);
    data.store.CurveCount = 3;
    data.store.PointCount = 256;
    const CurveGrid table = data.store.CurveTable;

    Analyse({{"a.001", Falling(128, 70, 0)}, {"b.001", Falling(512, 20, 5)}});
    DrawExampleTangent();
    MoveBaselineTo(95);
    Trigger("mnuSelectCurve2");
    Drag("imgZoom", 300, 10, 250, 15);
    Trigger("mnuExit");

    EXPECT_EQ(data.store.CurveCount, 3);
    EXPECT_EQ(data.store.PointCount, 256);
    EXPECT_EQ(data.store.CurveTable.ColumnCount(), table.ColumnCount());
    for (int col = 0; col < table.ColumnCount(); ++col)
        for (int row = 0; row <= table.LastRow(col); ++row)
            ASSERT_EQ(data.store.CurveTable.Cell(row, col), table.Cell(row, col))
                << row << "," << col;
}

TEST_F(AnalysisWindowTest, TheCapturedTangentSurvivesACurveChange) {
    Analyse({{"a.001", Falling(128, 70, 0)}, {"b.001", Falling(128, 70, 10)}});
    DrawExampleTangent();
    Trigger("mnuSelectCurve2");
    EXPECT_FALSE(MarkedNear(105, 50)) << "the redraw removed the tangent";
    EXPECT_EQ(Label("lblTangent"), "2.00");
    MoveBaselineTo(95);
    // The new curve's zero deflection level: x0 = 100 + (10 - 40) / 2 = 85.
    EXPECT_EQ(Label("lblIndentation"), "10.00");
    // With the Tangent tool still active, a press has no old line to erase: the new curve's
    // picture stays as it is.
    DrawExampleTangent();
    Trigger("mnuSelectCurve1");
    const QImage before = Picture()->Image();
    Press(300, 10);
    EXPECT_EQ(Picture()->Image(), before);
}

TEST_F(AnalysisWindowTest, ToolsSetTheirPointerAndTheReadoutsStandStillWithTheCursor) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    const std::pair<const char*, Qt::CursorShape> tools[] = {
        {"imgCoordinate", Qt::CrossCursor}, {"imgShifter", Qt::SizeHorCursor},
        {"imgShifterY", Qt::SizeVerCursor}, {"imgTangent", Qt::SizeAllCursor},
        {"imgZoom", Qt::SizeFDiagCursor},   {"imgCursor", Qt::ArrowCursor},
    };
    for (const auto& [icon, shape] : tools) {
        Choose(icon);
        EXPECT_EQ(Picture()->cursor().shape(), shape) << icon;
        EXPECT_EQ(Find<QLabel>(window, "shpIndicator")->pos(), Find<QWidget>(window, icon)->pos())
            << icon;
    }

    // Pointer moves over the picture, in pixels.
    Choose("imgCoordinate");
    const QPoint first(100, 80), second(300, 150);
    MovePointer(Picture(), first);
    const QPointF user = Picture()->ToUser(first);
    EXPECT_NEAR(Label("lblXpos").toDouble(), user.x(), 0.0051);
    EXPECT_NEAR(Label("lblYpos").toDouble(), user.y(), 0.0051);
    const QString x = Label("lblXpos"), y = Label("lblYpos");
    Choose("imgCursor");
    MovePointer(Picture(), second);
    EXPECT_EQ(Label("lblXpos"), x);
    EXPECT_EQ(Label("lblYpos"), y);

    // The coordinates capture repeats the last position shown.
    Trigger("mnuCaptureCoordinates");
    EXPECT_EQ(data.captures.Lines(),
              std::vector<std::string>{("Coordinates (nm)," + x + "," + y).toStdString()});
}

TEST_F(AnalysisWindowTest, CapturesWriteTheirLinesToTheCharacter) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    Trigger("mnuCaptureIndentation");
    Trigger("mnuCaptureOffset");
    Trigger("mnuCaptureCoordinates");
    EXPECT_TRUE(data.captures.Lines().empty()) << "empty readouts capture nothing";

    MoveBaselineTo(95);
    Trigger("mnuCaptureOffset");
    EXPECT_TRUE(data.captures.Lines().empty()) << "the vertical baseline was never dragged";
    Drag("imgShifterY", 0, -3.214, 0, -3.214);
    EXPECT_TRUE(Find<QWidget>(window, "lnVertical")->isVisible());
    DrawExampleTangent();
    MoveBaselineTo(95);
    Choose("imgCoordinate");
    emit Picture()->MouseMove(Qt::NoButton, 12.5, -0.4);

    // The right button opens the capture popup.
    Press(12.5, -0.4, Qt::RightButton);
    EXPECT_TRUE(Find<QMenu>(window, "mnuCapture")->isVisible());
    Find<QMenu>(window, "mnuCapture")->hide();
    Trigger("mnuCaptureIndentation");
    Trigger("mnuCaptureOffset");
    Trigger("mnuCaptureCoordinates");

    const QStringList expected{"Indentation (nm),15.00", "Offset(nm),95.00,-3.21",
                               "Coordinates (nm),12.50,-0.40"};
    Trigger("mnuShowMeasurements");
    ASSERT_TRUE(window->Captures()->isVisible());
    EXPECT_EQ(MeasureRows(), expected);

    // Copy puts every line with CR LF on the clipboard.
    Find<QPushButton>(window->Captures(), "Command1")->click();
    Trigger("mnuCopyMeasurements");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join("\r\n") + "\r\n");
}

TEST_F(AnalysisWindowTest, DeletesAskFirstAndTheListLivesForTheWholeRun) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    for (double x : {10.0, 20.0, 30.0}) {
        MoveBaselineTo(x);
        Drag("imgShifterY", 0, 1, 0, 1);
        Trigger("mnuCaptureOffset");
    }
    ASSERT_EQ(data.captures.Lines().size(), 3u);

    dialogs.answers = {false, true, true};
    Trigger("mnuDeleteLast");  // No: nothing removed
    Trigger("mnuDeleteLast");
    Trigger("mnuDeleteLast");
    EXPECT_EQ(dialogs.Texts(), (QStringList{"Clear last measurement?", "Clear last measurement?",
                                            "Clear last measurement?"}));
    EXPECT_EQ(MeasureRows(), QStringList{"Offset(nm),10.00,1.00"});

    // Leaving and analysing again keeps the list.
    Trigger("mnuExit");
    window->AnalyseSet(set);
    EXPECT_EQ(MeasureRows(), QStringList{"Offset(nm),10.00,1.00"});

    dialogs.answers = {false};
    Trigger("mnuDeleteAll");
    EXPECT_EQ(data.captures.Lines().size(), 1u);
    Trigger("mnuDeleteAll");
    EXPECT_EQ(dialogs.Texts().back(), "Clear existing measurements?");
    EXPECT_TRUE(MeasureRows().isEmpty());
    Trigger("mnuDeleteAll");  // asked also for an empty list
    EXPECT_EQ(dialogs.Texts().size(), 6);

    Trigger("mnuCopyMeasurements");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(AnalysisWindowTest, SavedMeasurementsMakeASevenLineFile) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    DrawExampleTangent();
    MoveBaselineTo(95);
    Drag("imgShifterY", 0, -3.21, 0, -3.21);
    Trigger("mnuCaptureIndentation");
    Trigger("mnuCaptureOffset");
    Trigger("mnuCaptureCoordinates");

    const QString path = QDir(destination.path()).filePath("captures.txt");
    dialogs.fileNames = {path};
    Trigger("mnuSaveMeasurements");
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "All Files (*.*)|*.*");
    EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_EQ(text,
              "Measurement data : 24/3/7\r\n"
              "File : " +
                  QString::fromStdString(SourcePath("a.001")) +
                  "\r\n"
                  "*Data\r\n"
                  "Indentation (nm),15.00\r\n"
                  "Offset(nm),95.00,-3.21\r\n"
                  "Coordinates (nm),0.00,-3.21\r\n"
                  "*End of data list\r\n");
    EXPECT_EQ(data.captures.Lines().size(), 3u) << "saving keeps the list";

    // The dialog starts with the name chosen last; No to the overwrite question writes nothing.
    Trigger("mnuDeleteLast");
    dialogs.fileNames = {path};
    dialogs.answers = {false};
    Trigger("mnuSaveMeasurements");
    EXPECT_EQ(dialogs.fileRequests.back().startPath, path);
    EXPECT_EQ(dialogs.Texts().back(), "File exists - Overwrite?");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    file.close();

    // A file that cannot be written is reported, not passed over.
    dialogs.fileNames = {QDir(destination.path()).filePath("no/such/folder/c.txt")};
    Trigger("mnuSaveMeasurements");
    EXPECT_EQ(dialogs.Texts().back(), "Sorry - Error saving file");
}

TEST_F(AnalysisWindowTest, ZoomShowsTheBoxAndAClickTheFullView) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    const double left = Picture()->ScaleLeft(), right = Picture()->ScaleRight();
    const double top = Picture()->ScaleTop(), bottom = Picture()->ScaleBottom();
    MoveBaselineTo(275);
    // Dragged from the bottom-right corner: the view is still upright. The curve crosses the
    // box (it falls from 38 to 32 nm between 250 and 300 nm).
    Drag("imgZoom", 300, 25, 250, 45);
    EXPECT_EQ(Picture()->ScaleLeft(), 250);
    EXPECT_EQ(Picture()->ScaleTop(), 45);
    EXPECT_EQ(Picture()->ScaleRight(), 300);
    EXPECT_EQ(Picture()->ScaleBottom(), 25);
    EXPECT_EQ(Picture()->cursor().shape(), Qt::SizeFDiagCursor);
    const auto* baseline = Find<ui::LineOverlay>(window, "lnHorizontal");
    EXPECT_EQ(baseline->Y1(), 45) << "the baseline spans the zoomed view";
    EXPECT_EQ(baseline->Y2(), 25);
    // Both traces are drawn again under the new scale.
    int blackPixels = 0;
    const QImage& image = Picture()->Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) blackPixels += image.pixelColor(x, y) == Qt::black;
    EXPECT_GT(blackPixels, image.width());

    Drag("imgZoom", 50, 10, 50, 10);
    EXPECT_EQ(Picture()->ScaleLeft(), left);
    EXPECT_EQ(Picture()->ScaleRight(), right);
    EXPECT_EQ(Picture()->ScaleTop(), top);
    EXPECT_EQ(Picture()->ScaleBottom(), bottom);
}

TEST_F(AnalysisWindowTest, ReturningFromTheListOrHelpSelectsTheCursorTool) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    EXPECT_EQ(window->ActiveTool(), AnalysisToolKind::Cursor);
    Choose("imgTangent");
    ASSERT_EQ(window->ActiveTool(), AnalysisToolKind::Tangent);
    Trigger("mnuShowMeasurements");
    ASSERT_TRUE(window->Captures()->isVisible());
    Find<QPushButton>(window->Captures(), "Command1")->click();
    EXPECT_FALSE(window->Captures()->isVisible());
    EXPECT_EQ(window->ActiveTool(), AnalysisToolKind::Cursor);
    EXPECT_EQ(Picture()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Find<QLabel>(window, "shpIndicator")->pos(),
              Find<QWidget>(window, "imgCursor")->pos());

    Choose("imgShifter");
    Trigger("mnuHelp");
    ASSERT_NE(hub->Help(), nullptr);
    help::HelpWindow* helpWindow = hub->Help()->Help(help::HelpTopic::Indentation);
    ASSERT_TRUE(helpWindow->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([helpWindow] { return helpWindow->isActiveWindow(); }));
    helpWindow->cmdOK->click();
    window->activateWindow();
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->ActiveTool() == AnalysisToolKind::Cursor; }));
}

TEST_F(AnalysisWindowTest, AToolTipFollowsASecondOverItsIcon) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    auto* icon = Find<ui::ClickImage>(window, "imgTangent");
    MovePointer(icon, QPoint(5, 5));
    const QTimer* timer = Find<QTimer>(window, "Timer1");
    EXPECT_TRUE(timer->isActive());
    const QLabel* tip = Find<QLabel>(window, "lblToolTip");
    EXPECT_FALSE(tip->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([tip] { return tip->isVisible(); }, 3000));
    EXPECT_EQ(tip->text(), "Tangent Tool");
    EXPECT_EQ(tip->pos(), icon->pos());
    // A click on the icon under the tip still reaches the icon.
    const QPoint centre = icon->geometry().center();
    EXPECT_EQ(Find<QWidget>(window, "Picture3")->childAt(centre), icon);

    MovePointer(Find<QWidget>(window, "Picture3"), QPoint(80, 130));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(AnalysisWindowTest, TheEditMenuCopiesThePictureAndOpensDocuments) {
    Analyse({{"a.001", Falling(128, 70, 0)}});
    DrawExampleTangent();
    Trigger("mnuCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Picture()->Image().convertToFormat(QImage::Format_RGB32));

    Trigger("mnuCreate");
    ASSERT_EQ(reports.creates.size(), 1u);
    // The new document holds the graph and the comment line.
    EXPECT_EQ(reports.creates[0].image, Picture()->Image());
    EXPECT_EQ(reports.creates[0].comment, QString::fromStdString(data.store.CurveComments));
    EXPECT_EQ(reports.creates[0].folder, reports.reportFolder) << "with every window's reports";
    EXPECT_EQ(reports.opened, std::vector<QString>{QStringLiteral("/reports/report-1.rtf")});
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    reports.openResult = false;
    Trigger("mnuCreate");
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"Sorry - Unable to create the report document. Check that a word "
                          "processor is installed."});
    reports.createResult = {{}, QStringLiteral("disk full")};
    Trigger("mnuCreate");
    EXPECT_EQ(dialogs.shown.back().detail, "disk full");

    // Edit Existing: a cancelled dialog does nothing; a chosen file is opened, silently.
    reports.opened.clear();
    Trigger("mnuEditExisting");
    EXPECT_EQ(dialogs.fileRequests.back().title, "Select a report document to open");
    EXPECT_TRUE(reports.opened.empty());
    dialogs.fileNames = {QStringLiteral("/docs/notes.rtf")};
    Trigger("mnuEditExisting");
    EXPECT_EQ(reports.opened, std::vector<QString>{QStringLiteral("/docs/notes.rtf")});
    EXPECT_EQ(dialogs.Texts().size(), 2);
}

}  // namespace
}  // namespace kaldex
