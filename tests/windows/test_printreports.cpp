// Printing, report documents, clipboard copies and help windows as a user starts them from the
// menus of the main window, the browse window and the composite graph.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/analysiswindow.h"
#include "browse/browsewindow.h"
#include "graph/compositegraph.h"
#include "graph/graphprintout.h"
#include "help/helptext.h"
#include "printing/imageprinter.h"
#include "printing/recordingprinter.h"
#include "statistics/statisticswindow.h"
#include "subtraction/subtractionwindow.h"
#include "tests/windows/appfixture.h"
#include "widgets/picturebox.h"
#include "widgets/rubberband.h"

namespace kaldex {
namespace {

// Expected word for word as the message text whenever a report document can't be created or
// opened; the particular reason travels separately in the message's detail.
const QString kFailure = QStringLiteral(
    "Sorry - Unable to create the report document. Check that a word processor "
    "is installed");

/// Report documents written to a test folder, opened nowhere.
class DiskReports : public DesktopReportDocuments {
  public:
    // Every report this object creates goes into this folder, whatever folder the window asks for.
    explicit DiskReports(QString folder) : folder_(std::move(folder)) {}
    // Passes the window's image and comment to the base class's real writer, but swaps the
    // requested folder for the test folder, so an actual file lands on disk where the test can
    // read it back.
    ReportResult CreateReport(const QImage& image, const QString& comment,
                              const QString&) override {
        return DesktopReportDocuments::CreateReport(image, comment, folder_);
    }
    // Records the path instead of starting a program and reports success, so the window goes on as
    // if the document had opened and shows no failure message.
    bool OpenInWordProcessor(const QString& path) override {
        opened.push_back(path);
        return true;
    }
    // Paths in the order the windows asked to open them; the RTF test reads back the first one.
    std::vector<QString> opened;

  private:
    QString folder_;
};

class PrintReportsTest : public AppFixture {
  protected:
    // Hides every top-level window before the fixture's own teardown, because the tests leave
    // graph, browse, statistics and help windows open and ShownWindow only looks at visibility.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        AppFixture::TearDown();
    }

    /// Files a.001, b.001 (an image) and c.001 browsed from the main window.
    void BrowsePage() {
        // The second argument is the point count: the sheet tests below expect 128 points for
        // a.001 and 256 for the c.001 written by Overlay.
        WriteCurve("a.001", 128, 1);
        WriteImage("b.001");
        WriteCurve("c.001", 128, 2);
        OpenFolders();
        SelectNames({"a.001", "b.001", "c.001"});
        ShowChosen();
        // An ASSERT in a void helper only returns from the helper, so a test that calls this goes
        // on running after a failure here.
        ASSERT_TRUE(hub->Browse()->isVisible());
    }
    /// The main window's Overlay of a.001, b.001 (an image) and c.001.
    void Overlay(bool retraction) {
        WriteCurve("a.001", 128, 1);
        WriteImage("b.001");
        // c.001 gets 256 points here so the two real curves differ in length, which lets the sheet
        // test tell them apart by size.
        WriteCurve("c.001", 256, 2);
        // The flag chooses retraction or extension traces; GraphPrintNamesTheTracesShown checks
        // the printed heading for each value.
        OverlayNames({"a.001", "b.001", "c.001"}, retraction);
        ASSERT_TRUE(hub->Graph()->isVisible());
    }
    /// The print dialog a print command opened under window.
    static QPrintDialog* PrintDialog(const QWidget* window) {
        // A window can own several print dialogs once it has printed more than once; the last one
        // found is taken as the one just opened.
        const auto dialogs = window->findChildren<QPrintDialog*>();
        // Records a non-fatal failure and returns null, so callers must check the result before
        // they use the dialog.
        if (dialogs.isEmpty()) ADD_FAILURE() << "no print dialog";
        return dialogs.isEmpty() ? nullptr : dialogs.back();
    }
    /// Accepts the print dialog with a PDF file as its printer and returns the file's text.
    QString PrintToPdf(const QWidget* window) {
        QPrintDialog* dialog = PrintDialog(window);
        if (!dialog) return {};
        // The running counter gives each print its own file (print0.pdf, print1.pdf, …), so a
        // second print in one test can't be mistaken for the first.
        const QString pdf =
            QDir(destination.path()).filePath(QStringLiteral("print%1.pdf").arg(printed_++));
        // The output format and file name must be set before the dialog is accepted, because
        // accepting is what makes the window print.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
        // The file has to exist as soon as done returns, so the window's printing must finish
        // inside the accept.
        EXPECT_TRUE(QFile::exists(pdf));
        QProcess run;
        // pdftotext with "-" as its output writes the text to standard output; it separates pages
        // with form feeds, which BrowsePrintSelectedPrintsTheCheckedPanels counts.
        run.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
        // Waits at most 30 seconds; if the tool is slow or fails, the text comes back empty and
        // the contains checks fail instead of the test hanging.
        run.waitForFinished(30000);
        return QString::fromUtf8(run.readAllStandardOutput());
    }
    // Tests that need the PDF's text skip themselves when this is false rather than fail.
    static bool HavePdfTools() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }
    // Matches by object name and returns only a visible window, so hidden windows left from
    // earlier help items don't count.
    static QWidget* ShownWindow(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) return w;
        return nullptr;
    }
    ui::PictureBox* Picture() const { return Find<ui::PictureBox>(hub->Graph(), "Picture1"); }
    /// The longest run of dark pixels along a row: a frame's edge in a printout's drawing.
    static int LongestDarkRun(const QImage& image) {
        int longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts as dark when its grey level is below 128 out of 255.
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    // Numbers the PDF files PrintToPdf writes, starting again at zero for each test.
    int printed_ = 0;
};

TEST_F(PrintReportsTest, BrowsePrintSelectedPrintsTheCheckedPanels) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    BrowsePage();
    // The checkbox at index 2 is the panel for c.001, as the checks below show: c.001 is printed
    // and a.001 is not.
    Find<QCheckBox>(hub->Browse(), "chkSelect", 2)->click();
    Find<QAction>(hub->Browse(), "mnuPrintSelected")->trigger();
    const QString text = PrintToPdf(hub->Browse());
    EXPECT_TRUE(text.contains("FORCE CURVE BROWSE"));
    EXPECT_TRUE(text.contains("KALDEX Force Curve Conversion Version 1.0"));
    EXPECT_TRUE(text.contains("24/3/7"));
    EXPECT_TRUE(text.contains("Files selected : " + source.path()));
    EXPECT_TRUE(text.contains(QString::fromStdString(SourcePath("c.001"))));
    EXPECT_FALSE(text.contains(QString::fromStdString(SourcePath("a.001"))));
    EXPECT_TRUE(text.contains("Comments :"));
    EXPECT_TRUE(text.contains(QString::fromStdString(data.store.CurveComments)));
    // pdftotext ends each page with a form feed, so one form feed means the selection fits on one
    // page.
    EXPECT_EQ(text.count('\f'), 1);  // one page

    // Print All ignores the checkboxes and lists every browsed file.
    Find<QAction>(hub->Browse(), "mnuPrintAll")->trigger();
    const QString all = PrintToPdf(hub->Browse());
    EXPECT_TRUE(all.contains(QString::fromStdString(SourcePath("a.001"))));
    EXPECT_TRUE(all.contains(QString::fromStdString(SourcePath("c.001"))));
}

// Runs without pdftotext because it only checks whether a file appears.
TEST_F(PrintReportsTest, ACancelledPrintDialogPrintsNothing) {
    Overlay(true);
    Find<QAction>(hub->Graph(), "mnuPrint")->trigger();
    QPrintDialog* dialog = PrintDialog(hub->Graph());
    ASSERT_TRUE(dialog);
    const QString pdf = QDir(destination.path()).filePath("cancelled.pdf");
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(pdf);
    // Rejecting the dialog must not print, so the PDF file is never created.
    dialog->reject();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintReportsTest, GraphPrintNamesTheTracesShown) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    // Both trace kinds are printed in turn; the heading must name exactly the kind that was
    // overlaid.
    for (bool retraction : {true, false}) {
        SCOPED_TRACE(retraction);
        Overlay(retraction);
        Find<QAction>(hub->Graph(), "mnuPrint")->trigger();
        const QString text = PrintToPdf(hub->Graph());
        EXPECT_EQ(text.contains("Retraction Curves"), retraction);
        EXPECT_EQ(text.contains("Extension Curves"), !retraction);
        // b.001 is an image, not a curve, yet its name is still printed among the files.
        for (const char* name : {"a.001", "b.001", "c.001"}) EXPECT_TRUE(text.contains(name));
        for (const char* legend : {"Legend", "Zero Tip Deflection", "Setpoint",
                                   "Neutral Piezo Position", "Piezo Travel (nm)"})
            EXPECT_TRUE(text.contains(legend)) << legend;
        // Closes the graph so the next pass's Overlay opens it fresh.
        Find<QAction>(hub->Graph(), "mnuExit")->trigger();
    }
}

TEST_F(PrintReportsTest, GraphSheetHoldsTheOverlaidCurvesAndTheAverage) {
    Overlay(true);
    std::vector<std::string> listed;
    const QListWidget* files = Find<QListWidget>(hub->Graph(), "lstGraphFiles");
    // The sheet is built from the names exactly as the graph's file list shows them, notes
    // included.
    for (int i = 0; i < files->count(); ++i) listed.push_back(files->item(i)->text().toStdString());
    GraphSheet sheet = MakeGraphSheet(data, hub->Graph()->State(), listed);
    EXPECT_EQ(sheet.header.files,
              (std::vector<std::string>{"a.001", "b.001 (not a force curve)", "c.001"}));
    EXPECT_EQ(sheet.traces, GraphTraces::Retraction);
    EXPECT_TRUE(sheet.neutralLine);
    EXPECT_EQ(sheet.xMin, hub->Graph()->State().plot.PlotXMin);
    EXPECT_EQ(sheet.yMax, hub->Graph()->State().plot.PlotYMax);
    ASSERT_EQ(sheet.curves.size(), 2u);  // the image file has no curve
    EXPECT_EQ(sheet.curves[0].x.size(), 128u);
    EXPECT_EQ(sheet.curves[1].x.size(), 256u);
    // Sheet curve 1 is c.001, which sits in plot column 2 (a.001 is column 0, the image b.001 is
    // column 1). Plot rows start at 1 and sheet points at 0, so point 5 of the sheet is
    // PlotY[2][6].
    EXPECT_EQ(sheet.curves[1].y[5], hub->Graph()->State().plot.PlotY[2][6]);  // row j is point j
    EXPECT_FALSE(sheet.curves[1].thick);

    // The average (column CurveCount + 1) and the offset display's lifts.
    hub->Graph()->State().flags.AverageShown = true;
    hub->Graph()->State().mode.offsetDisplay = true;
    // Each curve is lifted by its column times OffsetStep: column 0 gives 0, column 2 gives 2 × 5
    // = 10, and the average's column 4 gives 20.
    hub->Graph()->State().flags.OffsetStep = 5;
    sheet = MakeGraphSheet(data, hub->Graph()->State(), listed);
    ASSERT_EQ(sheet.curves.size(), 3u);
    EXPECT_EQ(sheet.curves[0].lift, 0);
    EXPECT_EQ(sheet.curves[1].lift, 10);  // column 2
    // Only the average is drawn thick.
    EXPECT_TRUE(sheet.curves[2].thick);
    EXPECT_EQ(sheet.curves[2].lift, 20);  // column 4
    EXPECT_TRUE(sheet.offsetDisplay);
}

TEST_F(PrintReportsTest, AFullCurvePrintsBothTraces) {
    // Shown on its own, this curve opens the graph as a full curve, as the traces check below
    // requires.
    WriteCurve("a.001", 128, 3);
    OpenFolders();
    SelectNames({"a.001"});
    ShowChosen();
    ASSERT_TRUE(hub->Graph()->isVisible());
    // The two names stand for the retraction and extension traces of the one file.
    const GraphSheet sheet =
        MakeGraphSheet(data, hub->Graph()->State(), {"a.001-Ret", "a.001-Ext"});
    EXPECT_EQ(sheet.traces, GraphTraces::FullCurve);
    // A full curve is printed with no neutral line.
    EXPECT_FALSE(sheet.neutralLine);
    ASSERT_EQ(sheet.curves.size(), 2u);
    for (int trace = 0; trace < 2; ++trace) {
        EXPECT_FALSE(sheet.curves[trace].thick);
        ASSERT_EQ(sheet.curves[trace].y.size(), 128u);
        // Trace 0 is plot column 1 and trace 1 is column 2, each offset by one point: sheet point
        // 9 is PlotY[trace + 1][10].
        EXPECT_EQ(sheet.curves[trace].y[9], hub->Graph()->State().plot.PlotY[trace + 1][10]);
    }
}

// Every case picks a main option that disagrees with the curves shown (or, for a full curve, tries
// both options), so the heading must come from how the graph was opened and not from the option.
TEST_F(PrintReportsTest, GraphSheetNamesTheTracesAsTheCaptionDoesWhateverTheMainOptionSays) {
    WriteCurve("a.001", 128, 1);
    WriteCurve("c.001", 128, 2);
    OpenFolders();
    const std::vector<std::string> headings = {"Retraction Curves", "Extension Curves",
                                               "Full Curve"};
    const struct {
        const char* what;
        std::function<void()> show;
        // Set only after the graph is visible, to check that a later change of the main option
        // doesn't rename the traces.
        const char* mainOption;  // checked once the graph shows
        std::string heading;
    } cases[] = {
        {"full curve",
         [&] {
             SelectNames({"a.001"});
             ShowChosen();
         },
         "optRetract", "Full Curve"},
        {"full curve, extension chosen",
         [&] {
             SelectNames({"a.001"});
             ShowChosen();
         },
         "optExtend", "Full Curve"},
        {"retraction overlay",
         [&] {
             OverlayNames({"a.001", "c.001"}, true);
         },
         "optExtend", "Retraction Curves"},
        {"extension overlay",
         [&] {
             OverlayNames({"a.001", "c.001"}, false);
         },
         "optRetract", "Extension Curves"},
        {"browse overlay",
         [&] {
             SelectNames({"a.001", "c.001"});
             ShowChosen();
             // Set to extension before the browse overlay, yet the expected heading is retraction.
             Find<QRadioButton>(mainWindow, "optExtend")->setChecked(true);
             Find<QAction>(hub->Browse(), "mnuOverlayAll")->trigger();
         },
         "optExtend", "Retraction Curves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        ASSERT_TRUE(hub->Graph()->isVisible());
        // Changing the option after the graph is shown must leave its caption alone, which the
        // title check below requires.
        Find<QRadioButton>(mainWindow, c.mainOption)->setChecked(true);
        EXPECT_EQ(hub->Graph()->windowTitle().toStdString(), "Composite Graph - " + c.heading);

        // Records each piece of text with its style instead of drawing it, so the headings can be
        // read back.
        RecordingPrinter printer;
        ASSERT_TRUE(
            PrintGraphSheet(MakeGraphSheet(data, hub->Graph()->State(), {"a.001"}), printer));
        std::vector<std::string> printed;
        // Of all the printed text, only strings that are trace headings are kept; each must be
        // bold, and exactly the expected one must appear once.
        for (const PrintedText& t : printer.Texts())
            if (std::find(headings.begin(), headings.end(), t.text) != headings.end()) {
                printed.push_back(t.text);
                EXPECT_TRUE(t.bold) << t.text;
            }
        EXPECT_EQ(printed, std::vector<std::string>{c.heading});
        // Closes the graph so the next case opens it again.
        Find<QAction>(hub->Graph(), "mnuExit")->trigger();
    }
}

TEST_F(PrintReportsTest, CreateReportHandsOverThePrintoutsDrawingAndTheComment) {
    Overlay(true);
    // The graph's menu item is named mnuCreateWordpad, while the browse window's below is
    // mnuCreateWordPad; each window's name is used as it stands.
    Find<QAction>(hub->Graph(), "mnuCreateWordpad")->trigger();
    ASSERT_EQ(reports.creates.size(), 1u);
    EXPECT_EQ(reports.creates[0].comment, QString::fromStdString(data.store.CurveComments));
    // The path returned by the create call is the one handed to the open call, and the open is
    // tried once.
    EXPECT_EQ(reports.opened, std::vector<QString>{reports.createResult.path});
    // A report made without a failure shows no message at all.
    EXPECT_TRUE(dialogs.shown.empty());
    // Not the bare graph: the header with the files above the frame (7215 twips, 481 pixels
    // wide) and the labels and legend below it make the picture taller than the frame by more
    // than the header's twelve lines of at least ten pixels.
    const QImage graph = reports.creates[0].image;
    const QSize bare = Picture()->Image().size();
    EXPECT_NE(graph.size(), bare);
    EXPECT_GT(graph.height(), bare.height() + 120);
    EXPECT_LE(graph.width(), 698);  // within A4's margins of half an inch
    EXPECT_GE(LongestDarkRun(graph), 470);
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();

    BrowsePage();
    // The browse window's report is a second create call on the same recorder, so its image is at
    // index 1.
    Find<QAction>(hub->Browse(), "mnuCreateWordPad")->trigger();
    ASSERT_EQ(reports.creates.size(), 2u);
    // The six frames in their arrangement (10455 twips, 697 pixels wide) within A4's margins,
    // with the header, titles, ranges and legend around them.
    const QImage browse = reports.creates[1].image;
    EXPECT_GE(browse.width(), 697);
    EXPECT_LE(browse.width(), 698);
    EXPECT_GT(browse.height(), 361 + 120);
    EXPECT_GE(LongestDarkRun(browse), 180);  // a frame's top edge, 2775 twips
}

TEST_F(PrintReportsTest, EveryWindowsReportsGoToTheReportFolder) {
    // The folder set here is checked against every create call and every file dialog's starting
    // path below.
    reports.reportFolder = QStringLiteral("/home/user/Documents");
    Overlay(true);
    struct Case {
        QWidget* window;
        const char* create;
    };
    const std::vector<Case> cases = {{hub->Graph(), "mnuCreateWordpad"},
                                     {hub->Browse(), "mnuCreateWordPad"},
                                     {hub->Subtraction(), "mnuCreateWordPad"},
                                     {hub->Analysis(), "mnuCreate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        SCOPED_TRACE(c.window->objectName().toStdString());
        // The recorders are shared across the loop, so each case clears them and counts only its
        // own calls.
        reports.creates.clear();
        dialogs.fileRequests.clear();
        // A single empty file name answers the Edit Existing dialog as cancelled, so nothing is
        // opened and just the request is recorded.
        dialogs.fileNames = {QString()};
        // The create and edit items are both triggered, so the folder can be checked for each of
        // them.
        Find<QAction>(c.window, c.create)->trigger();
        // Every window in the list has an Edit Existing item under the same object name.
        Find<QAction>(c.window, "mnuEditExisting")->trigger();
        ASSERT_EQ(reports.creates.size(), 1u);
        EXPECT_EQ(reports.creates[0].folder, reports.reportFolder);
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].startPath, reports.reportFolder);
    }
}

TEST_F(PrintReportsTest, TheStatisticsReportHoldsTheCommentAndTheTable) {
    reports.reportFolder = QStringLiteral("/home/user/Documents");
    WriteCurve("a.001", 128, 1);
    WriteCurve("c.001", 128, 2);
    OverlayNames({"a.001", "c.001"}, true);
    // The average must exist before the statistics window can tabulate it.
    Find<QAction>(hub->Graph(), "mnuAverage")->trigger();
    Find<QAction>(hub->Graph(), "mnuStatistics")->trigger();
    // Checks that the statistics window was created before its menu items are looked up.
    ASSERT_TRUE(hub->Statistics());
    // The empty name cancels the Edit Existing dialog that follows.
    dialogs.fileNames = {QString()};
    Find<QAction>(hub->Statistics(), "mnuCreateWordPad")->trigger();
    Find<QAction>(hub->Statistics(), "mnuEditExisting")->trigger();
    ASSERT_EQ(reports.creates.size(), 1u);
    EXPECT_EQ(reports.creates[0].folder, reports.reportFolder);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].startPath, reports.reportFolder);

    // The comment, an empty line, the heading and a row for each of the 128 points.
    const QStringList lines = reports.creates[0].comment.split('\n');
    // 131 lines: the comment, an empty line, the heading and one row for each of the 128 points.
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 128);
    EXPECT_EQ(lines[0], QString::fromStdString(data.store.CurveComments));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], "Piezo(nm),Average(nm),Std.Dev (nm)");
    const auto* table = Find<QListWidget>(hub->Statistics(), "lstStatistics");
    ASSERT_EQ(table->count(), 129);
    for (int row = 1; row <= 128; ++row) EXPECT_EQ(lines[2 + row], table->item(row)->text());
    EXPECT_EQ(lines[3].count(','), 2);  // piezo, mean, deviation
}

TEST_F(PrintReportsTest, CreateReportFailureShowsTheWindowsMessage) {
    // The first window sees a failed create: no path, and a reason in words.
    reports.createResult = {{}, QStringLiteral("Cannot create /r: no such folder.")};
    Overlay(true);
    Find<QAction>(hub->Graph(), "mnuCreateWordpad")->trigger();
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();
    // The second window sees the create succeed but the open fail, so its message must name the
    // file that couldn't be opened.
    reports.createResult = {QStringLiteral("/r/report.rtf"), {}};
    reports.openResult = false;
    BrowsePage();
    Find<QAction>(hub->Browse(), "mnuCreateWordPad")->trigger();
    // The graph and browse windows each show one message, in the same words.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, kFailure);  // no final full stop in either window
    EXPECT_EQ(dialogs.shown[0].detail, QStringLiteral("Cannot create /r: no such folder."));
    EXPECT_EQ(dialogs.shown[1].text, kFailure);
    EXPECT_TRUE(dialogs.shown[1].detail.contains("/r/report.rtf"));
}

TEST_F(PrintReportsTest, TheReportFileIsAnRtfHoldingTheGraphsPicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DiskReports disk(folder.path());
    // The old hub is destroyed before the new one is built, so its windows are gone before the new
    // windows, which write through DiskReports, open.
    hub.reset();
    hub = std::make_unique<WindowHub>(data, dialogs, &disk);
    mainWindow = hub->Main();
    Overlay(true);
    Find<QAction>(hub->Graph(), "mnuCreateWordpad")->trigger();
    ASSERT_EQ(disk.opened.size(), 1u);
    QFile file(disk.opened[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
    EXPECT_TRUE(rtf.contains(QByteArray::fromStdString(data.store.CurveComments) + "\\par"));
    // The PNG is stored as hex text in the RTF, starting on the line after the pict header and
    // ending at the next closing brace.
    const qsizetype pict = rtf.indexOf("{\\pict\\pngblip");
    ASSERT_GE(pict, 0);
    const qsizetype start = rtf.indexOf('\n', pict) + 1;
    // Line breaks inside the hex are removed before decoding.
    const QByteArray hex = rtf.mid(start, rtf.indexOf('}', start) - start).replace("\n", "");
    const QImage stored = QImage::fromData(QByteArray::fromHex(hex), "PNG");
    // The printout's drawing of the graph, every pixel of it.
    std::vector<std::string> listed;
    const QListWidget* files = Find<QListWidget>(hub->Graph(), "lstGraphFiles");
    for (int i = 0; i < files->count(); ++i) listed.push_back(files->item(i)->text().toStdString());
    const GraphSheet sheet = MakeGraphSheet(data, hub->Graph()->State(), listed);
    // Draws the same sheet into an image the way the printout does; the stored picture must match
    // it pixel for pixel once both are in RGB32.
    const QImage drawn = PrintoutPicture([&sheet](Printer& p) { PrintGraphSheet(sheet, p); });
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), drawn);
}

TEST_F(PrintReportsTest, EditExistingOpensTheChosenDocument) {
    // The file dialog's answers are used in order: the first is empty (cancel), then r.rtf for the
    // graph's second try, then s.rtf for the browse window.
    dialogs.fileNames = {QString(), QStringLiteral("/docs/r.rtf"), QStringLiteral("/docs/s.rtf")};
    Overlay(true);
    QAction* graphEdit = Find<QAction>(hub->Graph(), "mnuEditExisting");
    graphEdit->trigger();  // cancelled
    EXPECT_TRUE(reports.opened.empty());
    graphEdit->trigger();
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();
    BrowsePage();
    Find<QAction>(hub->Browse(), "mnuEditExisting")->trigger();
    EXPECT_EQ(reports.opened, (std::vector<QString>{"/docs/r.rtf", "/docs/s.rtf"}));
    // Three requests, because the cancelled one also asked.
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    // Every window asks in the same words.
    for (const auto& request : dialogs.fileRequests)
        EXPECT_EQ(request.title, QStringLiteral("Select a report document to open"));
    for (const auto& request : dialogs.fileRequests)
        EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PrintReportsTest, CopyPutsCurvesAndRubberBandButNotTheBaselineOnTheClipboard) {
    Overlay(true);
    ui::PictureBox* picture = Picture();
    ui::RubberBand band(picture);
    const PlotState& p = hub->Graph()->State().plot;
    // The band runs across the whole x range at 90 % of the height of the y range.
    const double yTop = p.PlotYMin + 0.9 * (p.PlotYMax - p.PlotYMin);
    band.Draw(hub->Graph()->State().plot.PlotXMin, yTop, hub->Graph()->State().plot.PlotXMax, yTop);
    auto* baseline = Find<ui::LineOverlay>(hub->Graph(), "lnBaseLine");
    // The baseline sits at 70 % of the range, on a row apart from the band, so each can be counted
    // without the other.
    const double yBase = p.PlotYMin + 0.7 * (p.PlotYMax - p.PlotYMin);
    baseline->SetLine(hub->Graph()->State().plot.PlotXMin, yBase,
                      hub->Graph()->State().plot.PlotXMax, yBase);
    baseline->show();
    // Clearing first means an image left on the clipboard by an earlier test can't make the checks
    // pass.
    QApplication::clipboard()->clear();
    Find<QAction>(hub->Graph(), "mnuCopy")->trigger();

    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // The copy is the picture box's image, band included, and the checks below show what that
    // image holds and leaves out.
    ASSERT_EQ(copied, picture->Image().convertToFormat(QImage::Format_RGB32));
    int curve = 0;
    // Points 1 to 128 of plot column 0 (a.001) are rounded to the nearest pixel; points off the
    // image are skipped, and more than half must fall on black pixels.
    for (int j = 1; j <= 128; ++j) {
        const QPointF at = picture->ToPixel(p.PlotX[0][j], p.PlotY[0][j]);
        const QPoint px(static_cast<int>(std::lround(at.x())),
                        static_cast<int>(std::lround(at.y())));
        if (copied.rect().contains(px) && copied.pixel(px) == qRgb(0, 0, 0)) ++curve;
    }
    EXPECT_GT(curve, 64);
    // The band is horizontal, so any x gives its row; 0 is used.
    const int bandRow = static_cast<int>(std::lround(picture->ToPixel(0, yTop).y()));
    int bandDots = 0;
    for (int x = 0; x < copied.width(); ++x)
        bandDots += copied.pixel(x, bandRow) != qRgb(255, 255, 255);
    // More than nine tenths of the band's row must be non-white.
    EXPECT_GT(bandDots, copied.width() * 9 / 10);
    const int baseRow = static_cast<int>(std::lround(picture->ToPixel(0, yBase).y()));
    const QRgb magenta = qRgb(255, 0, 255);
    int baseDots = 0;
    // Counts magenta pixels on the baseline's row; none may appear in the copy.
    for (int x = 0; x < copied.width(); ++x) baseDots += copied.pixel(x, baseRow) == magenta;
    EXPECT_EQ(baseDots, 0);
}

TEST_F(PrintReportsTest, EachHelpMenuOpensItsWindow) {
    struct Case {
        const char* item;
        const char* window;
        QString firstLine;  // of the text box; empty for the version window
    };
    // Maps the case's number to a window: 0 the main window, 1 the browse window, anything else
    // the graph.
    auto windowOf = [this](int w) -> QWidget* {
        return w == 0   ? static_cast<QWidget*>(mainWindow)
               : w == 1 ? static_cast<QWidget*>(hub->Browse())
                        : hub->Graph();
    };
    const std::vector<std::pair<int, Case>> cases = {
        {0, {"mnuInfo", "Form7", "KALDEX95"}},
        {0,
         {"mnuUsing", "Form13",
          "From this main KALDEX window, you can Browse, Overlay and "
          "Convert your raw Digital Instruments Nanoscope files."}},
        {0, {"mnuAbout", "Form20", {}}},
        {0, {"mnuFitHelp", "frmFitHelp", "KALDEX"}},
        {1, {"mnuHelp", "Form12", "KALDEX"}},
        {2, {"mnuHelp", "Form11", "KALDEX"}},
    };
    for (const auto& [w, c] : cases) {
        SCOPED_TRACE(c.window);
        Find<QAction>(windowOf(w), c.item)->trigger();
        QWidget* shown = ShownWindow(c.window);
        ASSERT_TRUE(shown);
        // Each help window must be modal.
        EXPECT_TRUE(shown->isModal());
        if (!c.firstLine.isEmpty()) {
            const auto* text = shown->findChild<QPlainTextEdit*>();
            ASSERT_TRUE(text);
            // Only the text box's first line is compared.
            EXPECT_EQ(text->toPlainText().section('\n', 0, 0), c.firstLine);
        }
        shown->close();
        // Hidden after close, so the window is hidden whatever close did and ShownWindow below
        // can't find it.
        shown->hide();
        EXPECT_FALSE(ShownWindow(c.window));
    }
}

// Menus, dialog titles, messages and help speak of this desktop: a report document opened in
// the user's word processor, and the clipboard.
TEST_F(PrintReportsTest, NoTextNamesAnotherPlatformsProgramOrClipboard) {
    // Makes sure the statistics window and its menus are among the top-level windows before they
    // are scanned.
    hub->ShowStatistics();
    // Matched case-insensitively anywhere in the text.
    const QStringList foreign = {QStringLiteral("wordpad"), QStringLiteral("windows clipboard")};
    const auto expectNone = [&foreign](const QString& where, const QString& text) {
        for (const QString& word : foreign)
            EXPECT_FALSE(text.contains(word, Qt::CaseInsensitive))
                << where.toStdString() << ": " << text.toStdString();
    };
    int items = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const QAction* action : window->findChildren<QAction*>()) {
            expectNone(window->objectName() + " " + action->objectName(), action->text());
            ++items;
        }
    }
    // Checks that the scan really went over the windows' menus and didn't pass just because it
    // found nothing.
    EXPECT_GT(items, 50) << "every window's menus were looked at";
    for (const char* text : {"about.txt", "browse.txt", "curvetools.txt", "indentation.txt",
                             "overlay.txt", "subtraction.txt", "using.txt", "fitting.txt"}) {
        // Each help file must have lines at all, so a missing file can't pass the word check as
        // empty.
        const QStringList lines = help::HelpLines(QString::fromLatin1(text));
        EXPECT_FALSE(lines.isEmpty()) << text;
        for (const QString& line : lines) expectNone(QString::fromLatin1(text), line);
    }
    expectNone("create failure", CreateReportFailure(false));
    expectNone("open title", ReportCommands::OpenTitle());

    // The words used instead.
    EXPECT_EQ(Find<QAction>(hub->Graph(), "mnuCreateWordpad")->text(),
              QStringLiteral("Create &Report Document"));
    EXPECT_EQ(Find<QAction>(hub->Statistics(), "mnuEditExisting")->text(),
              QStringLiteral("Edit &Existing Report Document"));
    EXPECT_EQ(help::HelpLines(QStringLiteral("curvetools.txt")).first(),
              QStringLiteral("Edit: This option allows you to copy the curves to the clipboard."));
}

}  // namespace
}  // namespace kaldex
