// The force map window on a small model map of known heights and moduli: its caption, the
// height image's and the modulus map's colours in the order of the values, a flagged pixel in
// grey, the readout under the pointer, a region's statistics, a pixel's fit and the exports;
// opened from the main window's list, its Fit menu and the command line.
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "../core/newer_files.h"
#include "appfixture.h"
#include "core/fitreport.h"
#include "core/forcemap_writer.h"
#include "fitting/fitcharts.h"
#include "fitting/fitdialog.h"
#include "fitting/fitview.h"
#include "fitting/fitwindows.h"
#include "maps/forcemapwindow.h"
#include "maps/mappicture.h"

namespace kaldex {
namespace {

constexpr int kSide = 3;
// Heights row by row, in no order; moduli rising, the last curve's contact part cut flat at
// a limit (flagged saturated).
const std::vector<double> kHeights{50, 10, 90, 30, 70, 20, 80, 40, 60};
const std::vector<double> kModuli{10e3, 20e3, 30e3, 40e3, 50e3, 60e3, 70e3, 80e3, 90e3};
constexpr int kFlagged = 8;

ModelCurve Base() {
    ModelCurve base;
    base.geometry.model = ContactModel::Paraboloid;
    base.geometry.radiusNm = 2000;
    base.springConstant = 0.1;
    base.points = 512;
    return base;
}

double Luma(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
}

class ForceMapWindowsTest : public OwnSettingsFixture {
  protected:
    void SetUp() override {
        OwnSettingsFixture::SetUp();
        path = SourcePath("grid.spm");
        ForceMapLayout layout = ModelForceMapLayout(Base(), kSide, kSide, 4, kModuli, kHeights);
        const auto model = layout.curveAt;
        const int perTrace = layout.slotCount;
        layout.curveAt = [model, perTrace](std::int64_t i, std::vector<std::int32_t>& out) {
            model(i, out);
            if (i != kFlagged) return;
            const auto extension = out.begin() + perTrace;
            const std::int32_t top = *std::max_element(out.begin(), extension);
            for (auto at = out.begin(); at != extension; ++at) *at = std::min(*at, top / 10 * 7);
        };
        ASSERT_TRUE(WriteForceMap(path, layout));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        OwnSettingsFixture::TearDown();
    }
    ForceMapWindow* Open() {
        hub->ShowForceMap(mainWindow, path);
        ForceMapWindow* w = hub->ForceMap();
        if (w) {
            w->resize(900, 620);
            QApplication::processEvents();
        }
        return w;
    }
    /// The colour the map shows at a pixel (row, column from 0).
    static QColor PixelColour(ForceMapWindow* w, int row, int column) {
        const QImage shot = w->Picture()->grab().toImage();
        return shot.pixelColor(w->Picture()->PixelCentre(row, column));
    }
    /// Fits the map with the model's geometry through the fit dialog.
    void Fit(ForceMapWindow* w) {
        QSignalSpy finished(w, &ForceMapWindow::runFinished);
        Find<QAction>(w, "mnuFitMap")->trigger();
        FitDialog* dialog = hub->Fits()->Dialog();
        ASSERT_TRUE(dialog->isVisible());
        FitSettings s = dialog->Settings();
        s.geometry = Base().geometry;
        dialog->ShowSettings(s);
        Find<QPushButton>(dialog, "cmdOK")->click();
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(finished.front().front().toBool());
    }
    std::string path;
};

TEST_F(ForceMapWindowsTest, HeightImageFirstInTheOrderOfTheHeights) {
    ForceMapWindow* w = Open();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Force Map - grid.spm");
    EXPECT_EQ(Find<QTabBar>(w, "tabMaps")->currentIndex(), ForceMapWindow::kHeight);
    EXPECT_EQ(Find<QTabBar>(w, "tabMaps")->tabText(ForceMapWindow::kHeight), "Height");
    // Pixels taken from the lowest to the highest grow lighter, one after another.
    std::vector<int> order(kHeights.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [](int a, int b) { return kHeights[a] < kHeights[b]; });
    double last = -1;
    for (const int i : order) {
        const double luma = Luma(PixelColour(w, i / kSide, i % kSide));
        EXPECT_GT(luma, last) << "pixel " << i;
        last = luma;
    }
    // Before a fit, no fitted map has a value anywhere: every pixel the grey of no result.
    w->ShowMap(ForceMapWindow::kModulus);
    for (int i = 0; i < kSide * kSide; ++i)
        EXPECT_EQ(PixelColour(w, i / kSide, i % kSide), QColor(200, 200, 200)) << i;
    // The readout under the pointer: row 2, column 3 of a 2000 nm square scan lies at
    // x = 2.5 x 2000 / 3, y = 1.5 x 2000 / 3.
    w->ShowMap(ForceMapWindow::kHeight);
    QTest::mouseMove(w->Picture(), w->Picture()->PixelCentre(1, 2));
    EXPECT_EQ(Find<QLabel>(w, "lblReadout")->text(),
              QString("Row 2, column 3 (x 1666.7 nm, y 1000.0 nm): Height %1 nm")
                  .arg(w->Map().heightNm[5], 0, 'f', 2));
    EXPECT_NEAR(w->Map().heightNm[5], kHeights[5], 0.01);
}

TEST_F(ForceMapWindowsTest, FittedMapsColourTheModuliAndGreyTheFlagged) {
    ForceMapWindow* w = Open();
    ASSERT_TRUE(w);
    Fit(w);
    // The modulus map comes up after the fit.
    EXPECT_EQ(w->Shown(), ForceMapWindow::kModulus);
    const std::vector<double> moduli = w->Values(ForceMapWindow::kModulus);
    for (int i = 0; i < kFlagged; ++i) EXPECT_NEAR(moduli[i], kModuli[i], 0.03 * kModuli[i]);
    EXPECT_EQ(w->State(ForceMapWindow::kModulus, kFlagged), ForceMapWindow::PixelState::Flagged);
    EXPECT_TRUE(std::isnan(moduli[kFlagged]));
    double last = -1;
    for (int i = 0; i < kFlagged; ++i) {
        const QColor c = PixelColour(w, i / kSide, i % kSide);
        EXPECT_GT(Luma(c), last) << "pixel " << i;
        EXPECT_GT(
            std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}), 40)
            << "pixel " << i << " is grey";
        last = Luma(c);
    }
    EXPECT_EQ(PixelColour(w, kFlagged / kSide, kFlagged % kSide), QColor(128, 128, 128));
    QTest::mouseMove(w->Picture(), w->Picture()->PixelCentre(2, 2));
    EXPECT_TRUE(Find<QLabel>(w, "lblReadout")->text().contains("Young's modulus flagged ("))
        << Find<QLabel>(w, "lblReadout")->text().toStdString();
    QTest::mouseMove(w->Picture(), w->Picture()->PixelCentre(0, 1));
    EXPECT_EQ(Find<QLabel>(w, "lblReadout")->text(),
              "Row 1, column 2 (x 1000.0 nm, y 333.3 nm): Young's modulus " +
                  QString::fromStdString(MetricText(moduli[1], "Pa")));

    // Contact height: the height plus the contact point, which the model puts at 350 nm.
    w->ShowMap(ForceMapWindow::kContactHeight);
    const std::vector<double> contact = w->Values(ForceMapWindow::kContactHeight);
    for (int i = 0; i < kFlagged; ++i) EXPECT_NEAR(contact[i], kHeights[i] + 350, 5) << i;

    // A region dragged over rows 1-2, columns 1-2 of the modulus map: its four moduli.
    w->ShowMap(ForceMapWindow::kModulus);
    QTest::mousePress(w->Picture(), Qt::LeftButton, {}, w->Picture()->PixelCentre(0, 0));
    QTest::mouseMove(w->Picture(), w->Picture()->PixelCentre(1, 1));
    QTest::mouseRelease(w->Picture(), Qt::LeftButton, {}, w->Picture()->PixelCentre(1, 1));
    std::vector<double> four{moduli[0], moduli[1], moduli[3], moduli[4]};
    std::sort(four.begin(), four.end());
    const double mean = (four[0] + four[1] + four[2] + four[3]) / 4;
    double squares = 0;
    for (const double v : four) squares += (v - mean) * (v - mean);
    const auto text = [](double v) { return QString::fromStdString(MetricText(v, "Pa")); };
    EXPECT_EQ(Find<QLabel>(w, "lblRegion")->text(),
              QString("Rows 1-2, columns 1-2: 4 pixels with a value\nMedian %1\nMean %2\n"
                      "Deviation %3")
                  .arg(text((four[1] + four[2]) / 2), text(mean), text(std::sqrt(squares / 3))));
    EXPECT_EQ(Find<HistogramBars>(w, "picHistogram")->Shown().Total(), 4);
    // The flagged pixel is left out of a region's values.
    w->MarkRegion(1, 1, 2, 2);
    EXPECT_TRUE(Find<QLabel>(w, "lblRegion")
                    ->text()
                    .startsWith("Rows 2-3, columns 2-3: 3 pixels with a value"));
}

TEST_F(ForceMapWindowsTest, PixelsFitAndExportsAreWritten) {
    ForceMapWindow* w = Open();
    ASSERT_TRUE(w);
    Fit(w);
    // A click shows the pixel's curve and fit beside the map.
    QSignalSpy shown(w, &ForceMapWindow::pixelShown);
    QTest::mouseClick(w->Picture(), Qt::LeftButton, {}, w->Picture()->PixelCentre(1, 2));
    ASSERT_TRUE(shown.wait(30000));
    FitView* view = hub->Fits()->View();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(Find<QLabel>(view, "lblCurve")->text(), "grid.spm[2,3]");
    EXPECT_FALSE(view->Curve()->chart()->series().isEmpty());

    // The modulus map as a CSV grid: three rows of three, the flagged pixel empty.
    const QString grid = QString::fromStdString(SourcePath("grid.csv"));
    dialogs.fileNames.push_back(grid);
    Find<QAction>(w, "mnuExportGrid")->trigger();
    QFile file(grid);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ASSERT_EQ(lines.size(), kSide + 1);
    EXPECT_EQ(lines.back(), "");
    for (int r = 0; r < kSide; ++r) {
        const QStringList fields = lines[r].split(',');
        ASSERT_EQ(fields.size(), kSide);
        for (int c = 0; c < kSide; ++c) {
            const int i = r * kSide + c;
            if (i == kFlagged)
                EXPECT_EQ(fields[c], "");
            else
                EXPECT_NEAR(fields[c].toDouble(), kModuli[i], 0.03 * kModuli[i]) << i;
        }
    }
    // Every curve's row as kaldex-fit writes it, named FILE[row,column] in grid order.
    const QString csv = QString::fromStdString(SourcePath("fits.csv"));
    dialogs.fileNames.push_back(csv);
    Find<QAction>(w, "mnuExportCsv")->trigger();
    QFile rows(csv);
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const QStringList rowLines = QString::fromUtf8(rows.readAll()).split('\n');
    ASSERT_EQ(rowLines.size(), kSide * kSide + 2);
    EXPECT_TRUE(rowLines[0].startsWith("file,model,youngs_modulus_pa,"));
    // The name holds a comma: quoted. The row ends with its place: row, column, x and y.
    EXPECT_TRUE(rowLines[6].startsWith("\"" + QString::fromStdString(path) + "[2,3]\","))
        << rowLines[6].toStdString();
    EXPECT_TRUE(rowLines[6].endsWith(",2,3,1666.667,1000")) << rowLines[6].toStdString();
    // The picture: a PNG of whole pixels, the map's colours.
    const QString png = QString::fromStdString(SourcePath("grid.png"));
    dialogs.fileNames.push_back(png);
    Find<QAction>(w, "mnuExportPng")->trigger();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(image.width() % kSide, 0);
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(128, 128, 128));
}

TEST_F(ForceMapWindowsTest, ColourRangeIsEditable) {
    ForceMapWindow* w = Open();
    ASSERT_TRUE(w);
    // Heights 10..90: a range from 0 to 1000 puts every pixel in the scale's darkest tenth.
    auto* low = Find<QDoubleSpinBox>(w, "txtLow");
    auto* high = Find<QDoubleSpinBox>(w, "txtHigh");
    EXPECT_GT(low->value(), 10);  // the 2nd percentile, above the lowest
    EXPECT_LT(high->value(), 90);
    const QColor lowest = PixelColour(w, 0, 1);
    low->setValue(0);
    high->setValue(1000);
    const Rgb darkest = ScaleColour(0.1);
    for (int i = 0; i < kSide * kSide; ++i)
        EXPECT_LE(Luma(PixelColour(w, i / kSide, i % kSide)), kaldex::Luma(darkest) + 1) << i;
    Find<QPushButton>(w, "cmdAutoRange")->click();
    EXPECT_EQ(PixelColour(w, 0, 1), lowest);
}

TEST_F(ForceMapWindowsTest, OpenedFromTheMainWindow) {
    OpenFolders();
    // Listed as its curves; a double click on any of them opens the map.
    QListWidget* files = Find<QListWidget>(mainWindow, "File1");
    const auto found = files->findItems("grid.spm[2,2]", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    files->setCurrentItem(found.front());
    emit files->itemDoubleClicked(found.front());
    ASSERT_TRUE(hub->ForceMap() && hub->ForceMap()->isVisible());
    EXPECT_EQ(hub->ForceMap()->windowTitle(), "Force Map - grid.spm");
    hub->ForceMap()->hide();

    // Fit > Open Force Map asks for the file.
    dialogs.fileNames.push_back(QString::fromStdString(path));
    Find<QAction>(mainWindow, "mnuOpenForceMap")->trigger();
    EXPECT_TRUE(hub->ForceMap()->isVisible());
    hub->ForceMap()->hide();

    // The command line's file: its first curve selected and the map opened.
    ASSERT_TRUE(mainWindow->OpenPath(QString::fromStdString(path)));
    EXPECT_EQ(SelectedRows(files), QStringList{"grid.spm[1,1]"});
    EXPECT_TRUE(hub->ForceMap()->isVisible());

    // A single curve is no map: a message, the window left as it was.
    WriteCurve("single.001");
    dialogs.fileNames.push_back(QString::fromStdString(SourcePath("single.001")));
    Find<QAction>(mainWindow, "mnuOpenForceMap")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text,
              QString::fromStdString(SourcePath("single.001")) + " is not a force map.");
    EXPECT_EQ(hub->ForceMap()->windowTitle(), "Force Map - grid.spm");
}

// The real force volume: 16 x 16 curves fitted with the file's own spring constant, every
// pixel either a colour of the scale or one of the two greys.
TEST_F(ForceMapWindowsTest, TheRealForceVolumeIsMappedWhole) {
    const std::filesystem::path dir = NewerFilesDir();
    const std::filesystem::path file = dir / "20200903_Egel2.0_00023.spm";
    if (dir.empty() || !std::filesystem::exists(file)) GTEST_SKIP() << "no force volume here";
    hub->ShowForceMap(mainWindow, file.string());
    ForceMapWindow* w = hub->ForceMap();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Force Map - 20200903_Egel2.0_00023.spm");
    ASSERT_EQ(w->Map().rows, 16);
    ASSERT_EQ(w->Map().columns, 16);
    QSignalSpy finished(w, &ForceMapWindow::runFinished);
    Find<QAction>(w, "mnuFitMap")->trigger();
    EXPECT_EQ(Find<QLabel>(hub->Fits()->Dialog(), "lblSpringSource")->text(),
              "(the file's own: 0.1332 N/m)");
    // A colloidal probe's radius: a sharp tip's 20 nm is indented past on this soft gel.
    FitSettings s = hub->Fits()->Dialog()->Settings();
    s.geometry.radiusNm = 5000;
    hub->Fits()->Dialog()->ShowSettings(s);
    Find<QPushButton>(hub->Fits()->Dialog(), "cmdOK")->click();
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(Find<QLabel>(w, "lblProgress")->text(), "256 of 256 curves fitted");
    int values = 0;
    for (std::int64_t i = 0; i < 256; ++i) {
        const auto state = w->State(ForceMapWindow::kModulus, i);
        values += state == ForceMapWindow::PixelState::Value ? 1 : 0;
        // Every curve read: none without a result on the flags map.
        EXPECT_EQ(w->State(ForceMapWindow::kFlags, i), ForceMapWindow::PixelState::Value) << i;
    }
    EXPECT_GT(values, 0);
}

}  // namespace
}  // namespace kaldex
