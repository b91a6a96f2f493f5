// Contact-mechanics fits in the program: the settings dialog, the fit drawn in the analysis
// window with its readouts and residuals, and the results window of many files (rows, sorting,
// CSV export and copy, histograms, opening a row, cancelling a long run).
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "analysis/analysiswindow.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "core/contact_csv.h"
#include "core/contactmodel.h"
#include "fitting/fitcharts.h"
#include "fitting/fitdialog.h"
#include "fitting/fitresultswindow.h"
#include "fitting/fitview.h"
#include "fitting/fitwindows.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"

namespace kaldex {
namespace {

// A sharp tip on a polymer: the paraboloid of radius 20 nm, cantilever 0.1 N/m, contact at
// 250 nm of a 600 nm travel.
ModelCurve Polymer(double modulusPa, unsigned seed = 1) {
    ModelCurve m;
    m.geometry.model = ContactModel::Paraboloid;
    m.geometry.radiusNm = 20;
    m.geometry.poisson = 0.5;
    m.modulusPa = modulusPa;
    m.springConstant = 0.1;
    m.travelNm = 600;
    m.contactNm = 250;
    m.baselineNm = -5;
    m.noiseNm = 0.2;
    m.seed = seed;
    return m;
}

// The header row kaldex-fit writes, spelled out.
constexpr const char* kHeader =
    "file,model,youngs_modulus_pa,contact_point_nm,max_indentation_nm,max_force_nn,"
    "rms_residual_nn,points,pull_off_force_nn,adhesion_work_aj,spring_constant_n_per_m,"
    "sensitivity_nm_per_v,status,trace,contact_method,radius_nm,half_angle_deg,poisson,"
    "fit_end_nm,max_indentation_limit_nm,max_force_limit_nn,baseline_offset_nm,baseline_tilt,"
    "spring_constant_source,sensitivity_source,threshold_nm,tilt,youngs_modulus_se_pa,"
    "contact_point_se_nm,rms_residual_nm,flags,map_row,map_column,x_nm,y_nm\n";

QStringList Fields(const QString& line) {
    return line.split(QLatin1Char(','));
}

class FittingTest : public OwnSettingsFixture {
  protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        OwnSettingsFixture::TearDown();
    }
    std::string WriteModel(const QString& name, const ModelCurve& m) {
        const std::string path = SourcePath(name);
        EXPECT_TRUE(WriteNewerForceFile(path, ModelNewerLayout(m, 4)));
        return path;
    }
    FitDialog* Dialog() { return hub->Fits()->Dialog(); }
    // The file's curve, read as the browse window reads it.
    static CurveSet Load(const std::string& path) {
        LoadRequest request;
        request.names = {path};
        request.options = BrowseReadOptions();
        return LoadCurveSet(request).set;
    }
    // Shows the file's curve in the analysis window and asks for its fit.
    CurveSet AnalyseAndAskFit(const std::string& path) {
        CurveSet set = Load(path);
        if (set.Count() != 1) return set;
        hub->Analysis()->AnalyseSet(set);
        Find<QAction>(hub->Analysis(), "mnuFit")->trigger();
        return set;
    }
    void PressOK() { Find<QPushButton>(Dialog(), "cmdOK")->click(); }
};

TEST_F(FittingTest, DialogRemembersItsSettingsAndOffersTheFilesSpringConstant) {
    std::optional<FitSettings> got;
    const auto keep = [&](const FitSettings& s) { got = s; };

    // First use: the defaults; the file's own constant named beside the box, which holds the
    // one for files that record none.
    Dialog()->Ask(0.07, keep);
    ASSERT_TRUE(Dialog()->isVisible());
    auto* model = Find<QComboBox>(Dialog(), "cboModel");
    auto* spring = Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant");
    EXPECT_EQ(model->currentText(), "Paraboloid (Hertz)");
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtPoisson")->value(), 0.5);
    EXPECT_EQ(spring->text(), "each file's");
    EXPECT_EQ(Find<QLabel>(Dialog(), "lblSpringSource")->text(), "(the file's own: 0.07 N/m)");
    EXPECT_FALSE(Find<QCheckBox>(Dialog(), "chkSpringForAll")->isChecked());
    // Every caption's mnemonic reaches its box: no label shows a bare '&'.
    for (const QLabel* label : Dialog()->findChildren<QLabel*>()) {
        if (label->text().contains('&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(Find<QCheckBox>(Dialog(), "chkTilt")->isChecked());
    EXPECT_FALSE(Find<QDoubleSpinBox>(Dialog(), "txtHalfAngle")->isEnabled());

    model->setCurrentIndex(2);  // cone
    EXPECT_TRUE(Find<QDoubleSpinBox>(Dialog(), "txtHalfAngle")->isEnabled());
    EXPECT_FALSE(Find<QDoubleSpinBox>(Dialog(), "txtRadius")->isEnabled());
    Find<QDoubleSpinBox>(Dialog(), "txtHalfAngle")->setValue(35);
    Find<QDoubleSpinBox>(Dialog(), "txtPoisson")->setValue(0.3);
    Find<QComboBox>(Dialog(), "cboTrace")->setCurrentIndex(1);
    Find<QComboBox>(Dialog(), "cboContact")->setCurrentIndex(1);
    Find<QCheckBox>(Dialog(), "chkTilt")->setChecked(false);
    Find<QDoubleSpinBox>(Dialog(), "txtMaxIndentation")->setValue(50);
    Find<QDoubleSpinBox>(Dialog(), "txtMaxForce")->setValue(2);
    PressOK();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->geometry.model, ContactModel::Cone);
    EXPECT_DOUBLE_EQ(got->geometry.halfAngleDeg, 35);
    EXPECT_DOUBLE_EQ(got->geometry.poisson, 0.3);
    EXPECT_EQ(got->springConstant, 0) << "each file's own constant";
    EXPECT_EQ(got->defaultSpringConstant, 0);
    EXPECT_EQ(got->trace, FitTrace::Retraction);
    EXPECT_EQ(got->contact, ContactPointMethod::Threshold);
    EXPECT_FALSE(got->tilt);
    EXPECT_DOUBLE_EQ(got->maxIndentationNm, 50);
    EXPECT_DOUBLE_EQ(got->maxForceNn, 2);

    // A new dialog, as in the program's next run: the same choices; a constant entered for
    // the files without one is remembered.
    hub.reset();
    hub = std::make_unique<WindowHub>(data, dialogs, &reports);
    got.reset();
    Dialog()->Ask(0, keep);
    EXPECT_EQ(Find<QComboBox>(Dialog(), "cboModel")->currentText(), "Cone (Sneddon)");
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtHalfAngle")->value(), 35);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtPoisson")->value(), 0.3);
    EXPECT_EQ(Find<QComboBox>(Dialog(), "cboTrace")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(Dialog(), "cboContact")->currentIndex(), 1);
    EXPECT_FALSE(Find<QCheckBox>(Dialog(), "chkTilt")->isChecked());
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtMaxIndentation")->value(), 50);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtMaxForce")->value(), 2);
    spring = Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant");
    EXPECT_EQ(spring->value(), 0);
    EXPECT_EQ(spring->text(), "each file's");
    spring->setValue(0.2);
    PressOK();
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->defaultSpringConstant, 0.2);
    EXPECT_EQ(got->springConstant, 0);

    // Cancel runs nothing and remembers nothing.
    got.reset();
    Dialog()->Ask(0, keep);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->value(), 0.2);
    Find<QDoubleSpinBox>(Dialog(), "txtPoisson")->setValue(0.1);
    Find<QPushButton>(Dialog(), "cmdCancel")->click();
    EXPECT_FALSE(got);
    EXPECT_DOUBLE_EQ(FitDialog::Remembered().geometry.poisson, 0.3);
}

TEST_F(FittingTest, SensitivityTakenFromACurveOnAHardSurface) {
    // On a surface the tip cannot indent the deflection follows the piezo one for one, so the
    // reference gives back the sensitivity the file was recorded at: 50 nm/V.
    ModelCurve hard = Polymer(1e12);
    hard.noiseNm = 0;
    WriteModel("mica.000", hard);
    WriteImage("notes.000");
    std::optional<FitSettings> got;
    Dialog()->Ask(0, [&](const FitSettings& s) { got = s; });
    auto* box = Find<QDoubleSpinBox>(Dialog(), "txtSensitivity");
    EXPECT_EQ(box->text(), "each file's");

    // A file that is not a force curve is named with the reason; the box keeps its value.
    dialogs.fileNames.push_back(QString::fromStdString(SourcePath("notes.000")));
    Find<QPushButton>(Dialog(), "cmdSensitivityReference")->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.Texts().back().contains("notes.000"));
    EXPECT_EQ(dialogs.shown.back().detail, "It is not a force curve.");
    EXPECT_EQ(box->value(), 0);

    dialogs.fileNames.push_back(QString::fromStdString(SourcePath("mica.000")));
    Find<QPushButton>(Dialog(), "cmdSensitivityReference")->click();
    EXPECT_EQ(dialogs.fileRequests.back().startPath,
              QString::fromStdString(SourcePath("notes.000")));
    EXPECT_NEAR(box->value(), 50, 0.5);
    EXPECT_EQ(Find<QLabel>(Dialog(), "lblSensitivitySource")->text(), "(from mica.000)");
    const double taken = box->value();
    PressOK();
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->sensitivityNmPerV, taken);
    EXPECT_DOUBLE_EQ(FitDialog::Remembered().sensitivityNmPerV, taken);

    // A reference recorded at a sensitivity no detector has: named with the value and the
    // range; the box keeps its value.
    NewerForceFileLayout odd = ModelNewerLayout(hard, 4);
    odd.deflSens = "V 1e-44 nm/V";
    ASSERT_TRUE(WriteNewerForceFile(SourcePath("odd.000"), odd));
    Dialog()->Ask(0, [](const FitSettings&) {});
    dialogs.fileNames.push_back(QString::fromStdString(SourcePath("odd.000")));
    Find<QPushButton>(Dialog(), "cmdSensitivityReference")->click();
    EXPECT_EQ(dialogs.shown.back().detail,
              "Its own deflection sensitivity, 1e-44 nm/V, lies outside 0.01 to 10000 nm/V.");
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSensitivity")->value(), taken);
    Find<QPushButton>(Dialog(), "cmdCancel")->click();

    // Cancelling the file dialog changes nothing.
    Dialog()->Ask(0, [](const FitSettings&) {});
    Find<QPushButton>(Dialog(), "cmdSensitivityReference")->click();
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSensitivity")->value(), taken);
    Find<QPushButton>(Dialog(), "cmdCancel")->click();
}

TEST_F(FittingTest, AnalysisFitDrawsTheCurveReadoutsResidualsAndCapture) {
    const ModelCurve m = Polymer(1e6);
    const std::string path = WriteModel("polymer.000", m);
    AnalysisWindow* analysis = hub->Analysis();
    const CurveSet set = AnalyseAndAskFit(path);
    ASSERT_EQ(set.Count(), 1);
    ASSERT_TRUE(analysis->Plotted());
    ASSERT_TRUE(Dialog()->isVisible());
    // The file records its spring constant: named.
    EXPECT_EQ(Find<QLabel>(Dialog(), "lblSpringSource")->text(), "(the file's own: 0.1 N/m)");
    PressOK();

    const std::optional<FitResult>& fit = analysis->ShownFit();
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->status, FitStatus::Ok);
    ASSERT_TRUE(fit->youngsModulusPa);
    EXPECT_NEAR(*fit->youngsModulusPa / 1e6, 1, 0.03);

    // The red fitted curve lies on the model's curve: at contact points between the fit's
    // surface end and the contact point, a red pixel within 3 pixels of the model's
    // deflection (the model's, from the curve's own formula, not the fit's).
    const auto* picture = Find<ui::PictureBox>(analysis, "Picture1");
    const QImage image = picture->Image();
    const ForceCurve& curve = set.curves[0].curve;
    const double step = (curve.positions[1] - curve.positions[0]);
    int checked = 0;
    for (std::size_t i = 0; i < curve.positions.size(); i += 7) {
        const double x = curve.positions[i];
        const double past = m.contactNm - step * static_cast<double>(i + 1);
        if (past < 20 || x < *fit->fitEndNm) continue;
        const double y = m.baselineNm + ModelDeflectionNm(m.geometry, m.modulusPa, 0.1, past);
        const QPointF p = picture->ToPixel(x, y);
        bool red = false;
        for (int dy = -3; dy <= 3 && !red; ++dy)
            for (int dx = -1; dx <= 1 && !red; ++dx) {
                const QPoint at(static_cast<int>(std::lround(p.x())) + dx,
                                static_cast<int>(std::lround(p.y())) + dy);
                red = image.rect().contains(at) && image.pixelColor(at) == QColor(Qt::red);
            }
        EXPECT_TRUE(red) << "no fitted curve near position " << x;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    // The contact point's blue cross at the model's contact point.
    const double x0 = curve.positions[0] + (m.contactNm - step);
    const QPointF c = picture->ToPixel(x0, m.baselineNm);
    int blue = 0;
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -6; dy <= 6; ++dy) {
            const QPoint at(static_cast<int>(c.x()) + dx, static_cast<int>(c.y()) + dy);
            blue += image.rect().contains(at) && image.pixelColor(at) == QColor(Qt::blue);
        }
    EXPECT_GT(blue, 5);

    // The readouts and the residual strip beside the window.
    FitView* view = hub->Fits()->View();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Find<QLabel>(view, "lblFitStatus")->text(), "ok");
    // Four digits with the prefix of the value and its standard error: "1.003 ± 0.0042 MPa"
    // or "999.2 ± 4.2 kPa".
    const QStringList modulus = Find<QLabel>(view, "lblModulus")->text().split(QLatin1Char(' '));
    ASSERT_EQ(modulus.size(), 4);
    EXPECT_EQ(modulus[1], QStringLiteral("\u00b1"));
    const double factor = modulus[3] == "MPa" ? 1e6 : modulus[3] == "kPa" ? 1e3 : 0;
    EXPECT_NEAR(modulus[0].toDouble() * factor / 1e6, 1, 0.03) << modulus.join(' ').toStdString();
    EXPECT_LE(modulus[0].size(), 5);
    const QStringList contact = Find<QLabel>(view, "lblContactPoint")->text().split(' ');
    ASSERT_EQ(contact.size(), 4);
    EXPECT_EQ(contact[3], "nm");
    EXPECT_NEAR(contact[0].toDouble(), x0, 3);
    EXPECT_EQ(Find<QLabel>(view, "lblSpring")->text(), "0.1 N/m (the file's)");
    const auto series = view->Residuals()->chart()->series();
    int residuals = 0;
    for (QAbstractSeries* s : series)
        if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
            residuals = scatter->count();
            // 0.2 nm of deflection noise at 0.1 N/m: residuals of about 0.02 nN.
            for (const QPointF& p : scatter->points()) EXPECT_LT(std::abs(p.y()), 0.2);
        }
    EXPECT_GT(residuals, 100);

    // The capture: model, modulus in Pa, contact point in nm, status.
    const std::string line = data.captures.Lines().back();
    const QStringList fields = Fields(QString::fromStdString(line));
    ASSERT_EQ(fields.size(), 5) << line;
    EXPECT_EQ(fields[0], "Fit");
    EXPECT_EQ(fields[1], "paraboloid");
    EXPECT_NEAR(fields[2].toDouble() / 1e6, 1, 0.03);
    EXPECT_NEAR(fields[3].toDouble(), x0, 3);
    EXPECT_EQ(fields[4], "ok");

    // Another curve forgets the fit.
    analysis->PlotAnalysisCurve(0);
    EXPECT_FALSE(analysis->ShownFit());
}

// A file stored far end first is fitted turned round. Where its data is drawn, the analysis
// window's blue cross and the fit view's star sit on the data at the contact (mirrored about
// the middle of the travel), and the red fitted curve covers only the fitted range: from the
// contact side to where the indentation limit stops it, not the deeper data past it.
TEST_F(FittingTest, AReversedFilesContactAndFitRangeAreDrawnOnItsData) {
    const ModelCurve m = Polymer(1e6);
    CurveSet set = Load(WriteModel("reversed.000", m));
    ASSERT_EQ(set.Count(), 1);
    ForceCurve& curve = set.curves[0].curve;
    std::reverse(curve.extend.begin(), curve.extend.end());
    std::reverse(curve.retract.begin(), curve.retract.end());
    const std::size_t n = curve.positions.size();
    const double step = curve.positions[1] - curve.positions[0];
    const double turn = static_cast<double>(curve.positions[0]) + curve.positions[n - 1];
    // The model's contact where the file would put it, and where the turned data shows it.
    const double stored = curve.positions[0] + (m.contactNm - step);
    const double drawn = turn - stored;
    ASSERT_GT(std::abs(drawn - stored), 50);

    AnalysisWindow* analysis = hub->Analysis();
    analysis->AnalyseSet(set);
    Find<QAction>(analysis, "mnuFit")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    constexpr double kLimitNm = 40;
    Find<QDoubleSpinBox>(Dialog(), "txtMaxIndentation")->setValue(kLimitNm);
    PressOK();
    const std::optional<FitResult>& fit = analysis->ShownFit();
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->status, FitStatus::Ok);
    ASSERT_TRUE(fit->Has(FitFlag::Reversed));
    ASSERT_TRUE(fit->fitEndNm);

    const auto* picture = Find<ui::PictureBox>(analysis, "Picture1");
    const QImage image = picture->Image();
    const auto count = [&](const QColor& colour, QPointF at, int half) {
        int found = 0;
        for (int dx = -half; dx <= half; ++dx)
            for (int dy = -half; dy <= half; ++dy) {
                const QPoint p(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
                found += image.rect().contains(p) && image.pixelColor(p) == colour;
            }
        return found;
    };
    // The cross on the data at its contact, none where the file stores it.
    EXPECT_GT(count(Qt::blue, picture->ToPixel(drawn, m.baselineNm), 6), 5);
    EXPECT_EQ(count(Qt::blue, picture->ToPixel(stored, m.baselineNm), 6), 0);

    // Past the limit, by the model: the deflection d at a travel u past contact leaves an
    // indentation u - d. The fitted range ends where it reaches the limit; its drawn end lies
    // that far past the drawn contact.
    double reach = 0;
    for (double u = 0; u < m.contactNm; u += 0.25)
        if (u - ModelDeflectionNm(m.geometry, m.modulusPa, 0.1, u) <= kLimitNm) reach = u;
    const double fitEnd = drawn + reach;
    ASSERT_LT(fitEnd + 30, curve.positions[n - 1]);
    int redBefore = 0, redPast = 0;
    for (int px = 0; px < image.width(); ++px) {
        const double x = picture->ToUser(QPointF(px, 0)).x();
        for (int py = 0; py < image.height(); ++py) {
            if (image.pixelColor(px, py) != QColor(Qt::red)) continue;
            if (x > fitEnd + 15) ++redPast;
            if (x > drawn + 5 && x < fitEnd - 5) ++redBefore;
        }
    }
    EXPECT_GT(redBefore, 10);
    EXPECT_EQ(redPast, 0);

    // The fit view's star: on the data at the contact too.
    FitSettings settings;
    settings.geometry = m.geometry;
    settings.springConstant = 0.1;
    const FitResult chartFit = FitCurve(curve, settings);
    ASSERT_TRUE(chartFit.Has(FitFlag::Reversed));
    QChart chart;
    ShowCurveAndFit(&chart, curve, settings, chartFit);
    const auto series = chart.series();
    ASSERT_EQ(series.size(), 3);
    const auto* data = qobject_cast<QLineSeries*>(series[0]);
    const auto* star = qobject_cast<QScatterSeries*>(series[2]);
    ASSERT_TRUE(data && star);
    ASSERT_EQ(star->count(), 1);
    const QPointF at = star->at(0);
    EXPECT_NEAR(at.x(), drawn, 3);
    // The data beside it, a few points either side: the free level there.
    double nearest = HUGE_VAL, dataY = 0;
    for (const QPointF& p : data->points())
        if (std::abs(p.x() - at.x()) < nearest) {
            nearest = std::abs(p.x() - at.x());
            dataY = p.y();
        }
    EXPECT_NEAR(at.y(), dataY, 1);
    EXPECT_NEAR(at.y(), m.baselineNm, 1);
}

// The analysis window's Fit takes the sensitivity chosen in the dialog, as Fit Folder does:
// the same file and settings give the same modulus, and the residuals are at that sensitivity.
TEST_F(FittingTest, AnalysisFitUsesTheDialogsSensitivityAsFitFolderDoes) {
    const ModelCurve m = Polymer(1e6);
    const std::string path = WriteModel("polymer.000", m);  // recorded at 50 nm/V
    AnalysisWindow* analysis = hub->Analysis();
    const CurveSet set = AnalyseAndAskFit(path);
    ASSERT_EQ(set.Count(), 1);
    ASSERT_TRUE(analysis->Plotted());
    ASSERT_TRUE(Dialog()->isVisible());
    Find<QDoubleSpinBox>(Dialog(), "txtSensitivity")->setValue(62.5);
    PressOK();
    const std::optional<FitResult>& fit = analysis->ShownFit();
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->status, FitStatus::Ok) << StatusText(fit->status);
    EXPECT_EQ(fit->sensitivitySource, CalibrationSource::Given);
    ASSERT_TRUE(fit->youngsModulusPa);

    // Every deflection 62.5 / 50 times as large: the modulus of the curve so scaled by hand.
    ForceCurve scaled = set.curves[0].curve;
    for (auto* trace : {&scaled.extend, &scaled.retract})
        for (float& d : *trace) d *= 1.25f;
    FitSettings own = FitDialog::Remembered();
    ASSERT_DOUBLE_EQ(own.sensitivityNmPerV, 62.5);
    own.sensitivityNmPerV = 0;
    const FitResult byHand = FitCurve(scaled, own);
    ASSERT_EQ(byHand.status, FitStatus::Ok);
    EXPECT_NEAR(*fit->youngsModulusPa / *byHand.youngsModulusPa, 1, 1e-3);
    EXPECT_GT(std::abs(*fit->youngsModulusPa / 1e6 - 1), 0.1) << "not the file's own scale";
    // The residual strip: 0.2 nm of noise at 0.1 N/m, a quarter more at this sensitivity.
    int residuals = 0;
    for (QAbstractSeries* series : hub->Fits()->View()->Residuals()->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
            residuals = scatter->count();
            for (const QPointF& p : scatter->points()) EXPECT_LT(std::abs(p.y()), 0.25);
        }
    EXPECT_GT(residuals, 100);

    // Fit Folder on the same file, the dialog's settings unchanged.
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    hub->ShowFitResults({path});
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSensitivity")->value(), 62.5);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    const QStringList row = Fields(QString::fromStdString(results->CsvText()).split('\n')[1]);
    ASSERT_GT(row.size(), 12);
    EXPECT_EQ(row[12], "ok");
    EXPECT_EQ(row[11].toDouble(), 62.5);
    EXPECT_NEAR(row[2].toDouble() / *fit->youngsModulusPa, 1, 1e-5);
}

// The main window's Fit menu: the files selected in its source list, or its whole folder; with
// nothing to fit, a message and no dialog. The browse window's Fit Selected says so too.
TEST_F(FittingTest, TheMainWindowsFitMenuFitsItsSelectionOrItsFolder) {
    for (int i = 0; i < 3; ++i)
        WriteModel(QStringLiteral("curve%1.000").arg(i), Polymer(1e6 * (i + 1), i + 1));
    OpenFolders();
    FitResultsWindow* results = hub->Fits()->Results();
    auto* table = Find<QTableWidget>(results, "tblResults");
    const auto fitted = [&] {
        QSignalSpy finished(results, &FitResultsWindow::runFinished);
        PressOK();
        EXPECT_TRUE(finished.wait(30000));
        QStringList files;
        for (int row = 0; row < table->rowCount(); ++row)
            files << table->item(row, FitResultsWindow::kFile)->text();
        files.sort();
        return files;
    };

    SelectNames({"curve0.000", "curve2.000"});
    Find<QAction>(mainWindow, "mnuFitSelected")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(fitted(), QStringList({"curve0.000", "curve2.000"}));
    results->hide();

    Find<QAction>(mainWindow, "mnuFitFolder")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(fitted(), QStringList({"curve0.000", "curve1.000", "curve2.000"}));
    results->hide();
    EXPECT_TRUE(dialogs.shown.empty());

    const QString noneSelected = QStringLiteral(
        "No files are selected. Select the force curves to fit, then choose Fit Selected again.");
    SelectNames({});
    Find<QAction>(mainWindow, "mnuFitSelected")->trigger();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.back().text, noneSelected);
    EXPECT_FALSE(dialogs.shown.back().question);

    ASSERT_TRUE(data.selected.Paths().empty());
    Find<QAction>(hub->Browse(), "mnuFitSelected")->trigger();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown.back().text, noneSelected);

    // A folder without files.
    ASSERT_TRUE(mainWindow->SetSourceFolder(destination.path()));
    Find<QAction>(mainWindow, "mnuFitFolder")->trigger();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown.back().text,
              QStringLiteral("The source folder holds no files to fit."));
}

TEST_F(FittingTest, ResultsWindowRowsSortExportCopyAndOpen) {
    const double moduli[] = {2e6, 0.5e6, 1e6};
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(
            WriteModel(QStringLiteral("curve%1.000").arg(i), Polymer(moduli[i], i + 1)));
    WriteImage("image.000");
    paths.push_back(SourcePath("image.000"));

    hub->ShowFitResults(paths);
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->text(), "each file's");
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    PressOK();
    ASSERT_TRUE(results->isVisible());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.front().front().toBool());

    auto* table = Find<QTableWidget>(results, "tblResults");
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(Find<QLabel>(results, "lblProgress")->text(), "4 of 4 files");
    EXPECT_EQ(Find<QProgressBar>(results, "prgFit")->value(), 4);
    // Sorted by modulus: 0.5, 1, 2 MPa, then the file that has none.
    table->sortItems(FitResultsWindow::kModulus, Qt::AscendingOrder);
    const char* order[] = {"curve1.000", "curve2.000", "curve0.000", "image.000"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table->item(row, FitResultsWindow::kFile)->text(), order[row]) << row;
    EXPECT_EQ(table->item(3, FitResultsWindow::kStatus)->text(), "not a force curve");
    EXPECT_EQ(table->item(0, FitResultsWindow::kStatus)->text(), "ok");
    EXPECT_TRUE(table->item(3, FitResultsWindow::kModulus)->text().isEmpty());
    // Turned round, the file without a modulus comes first.
    table->sortItems(FitResultsWindow::kModulus, Qt::DescendingOrder);
    EXPECT_EQ(table->item(0, FitResultsWindow::kFile)->text(), "image.000");
    EXPECT_EQ(table->item(1, FitResultsWindow::kFile)->text(), "curve0.000");

    // The export: kaldex-fit's text for these files, in the order given.
    const QString csv = destination.filePath("fits.csv");
    dialogs.fileNames.push_back(csv);
    Find<QAction>(results, "mnuExportCsv")->trigger();
    std::string written;
    ASSERT_TRUE(ReadWholeFile(csv.toStdString(), written));
    FitSettings settings;  // the dialog's defaults, as this test left them
    std::string expected = FitCsvHeader();
    for (const std::string& p : paths)
        expected += FitCsvRow(p, settings, FitForceFile(p, settings));
    EXPECT_EQ(written, expected);
    const QStringList lines = QString::fromStdString(written).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);  // header, four rows, the end
    EXPECT_EQ(lines[0] + QLatin1Char('\n'), QString::fromLatin1(kHeader));
    for (int i = 0; i < 4; ++i) {
        const QStringList f = Fields(lines[i + 1]);
        ASSERT_EQ(f.size(), Fields(lines[0]).size()) << i;
        EXPECT_EQ(f[0].toStdString(), paths[i]);
        if (i < 3) {
            EXPECT_EQ(f[1], "paraboloid");
            EXPECT_NEAR(f[2].toDouble() / moduli[i], 1, 0.03) << i;
            EXPECT_EQ(f[12], "ok");
            EXPECT_EQ(f[10], "0.1");
        } else {
            EXPECT_EQ(f[1], "");
            EXPECT_EQ(f[12], "not a force curve");
        }
    }
    // A folder that is not there: one message naming the file, nothing written.
    const QString nowhere = destination.filePath("missing/fits.csv");
    dialogs.fileNames.push_back(nowhere);
    Find<QAction>(results, "mnuExportCsv")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sorry - Error saving file");
    EXPECT_TRUE(dialogs.shown[0].detail.startsWith(nowhere + ": "))
        << dialogs.shown[0].detail.toStdString();
    dialogs.fileNames.push_back(destination.filePath("missing/h.svg"));
    Find<QAction>(results, "mnuExportModulus")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].detail.startsWith(destination.filePath("missing/h.svg") + ": "));
    EXPECT_FALSE(QFile::exists(nowhere));

    // Copy: the same text.
    Find<QAction>(results, "mnuCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), written);

    // These sharp tips (20 nm) go some hundred nm deep, past where the paraboloid holds: all
    // three moduli are shown apart as flagged; that says nothing of the work of adhesion.
    EXPECT_EQ(results->ModulusChart()->chart()->title(), "Young's modulus (0 files, 3 flagged)");
    EXPECT_EQ(results->AdhesionChart()->chart()->title(), "Work of adhesion (3 files)");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table->item(row, FitResultsWindow::kFlags)->text(),
                  row == 0 ? "" : "beyond-model")
            << row;  // row 0: the image, sorted first
    ASSERT_EQ(results->ModulusChart()->chart()->series().size(), 2);
    EXPECT_TRUE(qobject_cast<QAreaSeries*>(results->ModulusChart()->chart()->series()[0]));
    // The modulus on a logarithmic axis unless chosen otherwise; the work in the table's unit.
    const auto xAxis = [](ChartPanel* chart) {
        return chart->chart()->axes(Qt::Horizontal).front();
    };
    EXPECT_TRUE(qobject_cast<QLogValueAxis*>(xAxis(results->ModulusChart())));
    EXPECT_EQ(xAxis(results->AdhesionChart())->titleText(), "Work of adhesion (aJ)");
    auto* logAxis = Find<QAction>(results, "mnuLogModulus");
    ASSERT_TRUE(logAxis->isChecked());
    logAxis->setChecked(false);
    EXPECT_TRUE(qobject_cast<QValueAxis*>(xAxis(results->ModulusChart())));
    logAxis->setChecked(true);
    // Exported as PNG, SVG and PDF.
    const struct {
        const char* name;
        QByteArray start;
    } formats[] = {{"h.png", "\x89PNG"}, {"h.svg", "<?xml"}, {"h.pdf", "%PDF"}};
    for (const auto& f : formats) {
        const QString out = destination.filePath(QString::fromLatin1(f.name));
        ASSERT_TRUE(results->ModulusChart()->Export(out)) << f.name;
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(f.start)) << f.name;
    }

    // A double click opens the row's curve and its fit in a view beside the results, which
    // stay usable: nothing is modal, and Copy still copies the results.
    const int row = 1;  // curve0.000, the stiffest
    const QRect cell = table->visualItemRect(table->item(row, FitResultsWindow::kFile));
    QSignalSpy opened(results, &FitResultsWindow::rowOpened);
    // A double click follows a click, as the item view expects.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(opened.wait(10000));
    EXPECT_TRUE(opened.front().front().toBool());
    FitView* view = results->RowView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(hub->Analysis()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(Find<QLabel>(view, "lblCurve")->text(), "curve0.000");
    EXPECT_EQ(Find<QLabel>(view, "lblFitStatus")->text(), "ok");
    // The curve, the fitted curve over it (on the model's deflections) and the contact point.
    ASSERT_TRUE(view->Curve()->isVisible());
    const auto series = view->Curve()->chart()->series();
    ASSERT_EQ(series.size(), 3);
    const auto* data = qobject_cast<QLineSeries*>(series[0]);
    const auto* fitted = qobject_cast<QLineSeries*>(series[1]);
    ASSERT_TRUE(data && fitted);
    EXPECT_EQ(data->count(), 512);
    const ModelCurve m = Polymer(moduli[0], 1);
    int near = 0;
    for (const QPointF& p : fitted->points()) {
        const double past = m.contactNm - p.x();
        if (past < 20) continue;
        const double model = m.baselineNm + ModelDeflectionNm(m.geometry, m.modulusPa, 0.1, past);
        EXPECT_NEAR(p.y(), model, 0.05 * std::abs(model - m.baselineNm) + 1) << p.x();
        ++near;
    }
    EXPECT_GT(near, 50);
    QGuiApplication::clipboard()->clear();
    Find<QAction>(results, "mnuCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), written);
}

// Rows open in the order the files were given, not sorted by a heading nobody clicked; the
// adhesion of a cell reads in three significant digits.
TEST_F(FittingTest, RowsInTheOrderGivenWithThreeDigitsOfAdhesion) {
    const QString names[] = {"c.000", "a.000", "b.000"};
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        ModelCurve m = Polymer(1e6, i + 1);
        m.pullOffNn = 0.0123 * (i + 1);  // a few tens of piconewtons
        paths.push_back(WriteModel(names[i], m));
    }
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    results->Run(paths, FitSettings{});
    ASSERT_TRUE(finished.wait(30000));
    auto* table = Find<QTableWidget>(results, "tblResults");
    ASSERT_EQ(table->rowCount(), 3);
    const QStringList rows = QString::fromStdString(results->CsvText()).split(QLatin1Char('\n'));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table->item(row, FitResultsWindow::kFile)->text(), names[row]);
        // Three significant digits of the values the export gives with seven.
        const QStringList csv = Fields(rows[row + 1]);
        for (const auto& [column, field] : {std::pair{FitResultsWindow::kPullOff, 8},
                                            std::pair{FitResultsWindow::kAdhesion, 9}}) {
            const QString text = table->item(row, column)->text();
            const double exact = csv[field].toDouble();
            ASSERT_GT(exact, 0);
            QString digits = text;
            digits.remove(QLatin1Char('.'));
            while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
            EXPECT_EQ(digits.size(), 3) << text.toStdString();
            EXPECT_NEAR(text.toDouble(), exact, 0.0051 * exact) << text.toStdString();
        }
    }
    // Cell-scale: below a tenth of a nanonewton.
    EXPECT_LT(table->item(0, FitResultsWindow::kPullOff)->text().toDouble(), 0.1);
}

// A file swapped for a FIFO after its fit: opening its row freezes nothing, and a message names
// the file and the reason.
TEST_F(FittingTest, ARowWhoseFileIsNowAFifoIsNamedWithTheReason) {
    const std::string path = WriteModel("cell.000", Polymer(1e6));
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    results->Run({path}, FitSettings{});
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto* table = Find<QTableWidget>(results, "tblResults");
    QSignalSpy opened(results, &FitResultsWindow::rowOpened);
    emit table->cellDoubleClicked(0, FitResultsWindow::kFile);
    ASSERT_TRUE(opened.wait(10000));
    EXPECT_FALSE(opened.front().front().toBool());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "cell.000 cannot be shown.");
    EXPECT_EQ(dialogs.shown[0].detail.toStdString(),
              path + ": the file cannot be read (a FIFO, not a regular file)");
    EXPECT_FALSE(results->RowView());
}

// A spring constant typed for the files without one leaves the others their own; one put over
// every file's own holds for that fit only; each row shows its constant and where it came from.
TEST_F(FittingTest, ATypedSpringConstantNeverSilentlyOverridesAFilesOwn) {
    std::vector<std::string> paths;
    paths.push_back(WriteModel("own1.000", Polymer(1e6, 1)));     // records 0.1 N/m
    WriteSpec("old.000", ModelForceFileLayout(Polymer(1e6, 2)));  // records none
    paths.push_back(SourcePath("old.000"));
    paths.push_back(WriteModel("own2.000", Polymer(1e6, 3)));
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    auto* table = Find<QTableWidget>(results, "tblResults");
    auto* summary = Find<QLabel>(results, "lblSummary");
    const auto expectRows = [&](const std::vector<std::array<QString, 3>>& want) {
        ASSERT_EQ(table->rowCount(), static_cast<int>(want.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(table->item(row, FitResultsWindow::kSpring)->text(), want[row][0]);
            EXPECT_EQ(table->item(row, FitResultsWindow::kSpringSource)->text(), want[row][1]);
            EXPECT_EQ(table->item(row, FitResultsWindow::kStatus)->text(), want[row][2]);
        }
    };

    // Nothing typed: the old file has no constant, and the line above the table says so.
    hub->ShowFitResults(paths);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    expectRows({{{"0.1", "the file's", "ok"}},
                {{"", "", "no spring constant"}},
                {{"0.1", "the file's", "ok"}}});
    EXPECT_TRUE(summary->isVisibleTo(results));
    EXPECT_EQ(summary->text(),
              "1 of 3 files: no spring constant; enter one for the files without one with "
              "Edit > Refit Selected Files");

    // 0.06 typed: the old file takes it, the others keep theirs.
    hub->ShowFitResults(paths);
    ASSERT_TRUE(Dialog()->isVisible());
    Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->setValue(0.06);
    PressOK();
    ASSERT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 0u) << dialogs.shown[0].text.toStdString();
    ASSERT_TRUE(finished.wait(30000));
    expectRows({{{"0.1", "the file's", "ok"}},
                {{"0.06", "entered, the file has none", "ok"}},
                {{"0.1", "the file's", "ok"}}});
    EXPECT_FALSE(summary->isVisibleTo(results));
    const double own =
        Fields(QString::fromStdString(results->CsvText()).split('\n')[1])[2].toDouble();

    // Refit the first file with 0.05 over its own.
    table->selectRow(0);
    Find<QAction>(results, "mnuRefit")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->value(), 0.06);
    Find<QCheckBox>(Dialog(), "chkSpringForAll")->setChecked(true);
    auto* spring = Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant");
    EXPECT_DOUBLE_EQ(spring->value(), 0.1) << "the file's own to start from";
    spring->setValue(0.05);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    expectRows({{{"0.05", "entered for every file", "ok"}},
                {{"0.06", "entered, the file has none", "ok"}},
                {{"0.1", "the file's", "ok"}}});

    // The next fit starts from each file's own again: 0.05 was for that fit only.
    hub->ShowFitResults(paths);
    EXPECT_FALSE(Find<QCheckBox>(Dialog(), "chkSpringForAll")->isChecked());
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->value(), 0.06);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    expectRows({{{"0.1", "the file's", "ok"}},
                {{"0.06", "entered, the file has none", "ok"}},
                {{"0.1", "the file's", "ok"}}});
    const double again =
        Fields(QString::fromStdString(results->CsvText()).split('\n')[1])[2].toDouble();
    EXPECT_DOUBLE_EQ(again, own);
}

// The spring constant and sensitivity boxes take only values a cantilever and its detector
// have; so does what the dialog remembers.
TEST_F(FittingTest, DialogBoxesRefuseValuesNoCantileverHas) {
    Dialog()->Ask(0, [](const FitSettings&) {});
    const struct {
        const char* box;
        const char* typed;
        bool taken;
    } cases[] = {
        {"txtSpringConstant", "0.0005", false}, {"txtSpringConstant", "5000", false},
        {"txtSpringConstant", "0.001", true},   {"txtSpringConstant", "1000", true},
        {"txtSensitivity", "0.005", false},     {"txtSensitivity", "20000", false},
        {"txtSensitivity", "0.01", true},       {"txtSensitivity", "10000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        auto* box = Find<QDoubleSpinBox>(Dialog(), c.box);
        box->setValue(0);
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Leaving the box: a value it refuses goes back to the one before.
        QTest::keyClick(edit, Qt::Key_Return);
        box->clearFocus();
        QEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(box, &leave);
        const double typed = QString::fromLatin1(c.typed).toDouble();
        if (c.taken) {
            EXPECT_DOUBLE_EQ(box->value(), typed);
        } else {
            // Refused as a whole, or its last key refused: never the value typed.
            EXPECT_NE(box->value(), typed);
            EXPECT_TRUE(box->value() == 0 ||
                        (std::string(c.box) == "txtSpringConstant" ? kSpringConstantRange
                                                                   : kSensitivityRange)
                            .Holds(box->value()))
                << box->value();
        }
    }
    Find<QPushButton>(Dialog(), "cmdCancel")->click();

    // Values stored by hand outside the ranges do not come back.
    {
        QSettings store = ui::ProgramSettings();
        store.setValue(QStringLiteral("fit/default_spring_constant"), 1e308);
        store.setValue(QStringLiteral("fit/sensitivity_nm_per_v"), 1e-42);
    }
    EXPECT_EQ(FitDialog::Remembered().defaultSpringConstant, 0);
    EXPECT_EQ(FitDialog::Remembered().sensitivityNmPerV, 0);
}

// The dialog has a captioned control for each setting of the table, and its boxes take what
// the table takes: the ends of each range, nothing past them.
TEST_F(FittingTest, DialogHasARowPerSettingAndTakesWhatTheTableTakes) {
    Dialog()->Ask(0, [](const FitSettings&) {});
    const struct {
        FitSettingId id;
        const char* control;
        const char *low = nullptr, *high = nullptr, *below = nullptr,
                   *above = nullptr;  // typed into a box
    } rows[] = {
        {FitSettingId::Model, "cboModel"},
        {FitSettingId::Radius, "txtRadius", "0.1", "100000", "0.05", "200000"},
        {FitSettingId::HalfAngle, "txtHalfAngle", "0.1", "89.9", "0.05", "90"},
        {FitSettingId::Poisson, "txtPoisson", "0", "0.5", "-0.1", "0.6"},
        {FitSettingId::DefaultSpringConstant, "txtSpringConstant", "0.001", "1000", "0.0005",
         "5000"},
        {FitSettingId::SpringConstant, "chkSpringForAll"},
        {FitSettingId::Sensitivity, "txtSensitivity", "0.01", "10000", "0.005", "20000"},
        {FitSettingId::SensitivityReference, "cmdSensitivityReference"},
        {FitSettingId::Trace, "cboTrace"},
        {FitSettingId::Contact, "cboContact"},
        {FitSettingId::Threshold, "txtThreshold", "0.01", "10000", "0.005", "20000"},
        {FitSettingId::Tilt, "chkTilt"},
        {FitSettingId::MaxIndentation, "txtMaxIndentation", "0.1", "100000", "0.05", "200000"},
        {FitSettingId::MaxForce, "txtMaxForce", "0.001", "1000000", "0.0005", "2000000"},
    };
    ASSERT_EQ(std::size(rows), FitSettingDefs().size());
    const auto caption = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    for (const auto& r : rows) {
        const FitSettingDef& def = Setting(r.id);
        SCOPED_TRACE(r.control);
        EXPECT_EQ(def.control, r.control);
        auto* control = Find<QWidget>(Dialog(), r.control);
        EXPECT_TRUE(control->isVisibleTo(Dialog()));
        EXPECT_FALSE(control->toolTip().isEmpty());
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), caption(def.caption));
        } else {
            int captions = 0;
            for (const QLabel* label : Dialog()->findChildren<QLabel*>())
                if (label->buddy() == control && label->text() == caption(def.caption)) ++captions;
            EXPECT_EQ(captions, 1);
        }
        if (!r.low) continue;
        // The box's setting made to matter, so the box takes keys.
        Find<QComboBox>(Dialog(), "cboModel")
            ->setCurrentIndex(r.id == FitSettingId::HalfAngle ? 2 : 0);  // cone
        Find<QComboBox>(Dialog(), "cboContact")
            ->setCurrentIndex(r.id == FitSettingId::Threshold ? 1 : 0);
        auto* box = qobject_cast<QDoubleSpinBox*>(control);
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->isEnabled());
        for (const char* typed : {r.low, r.high, r.below, r.above}) {
            SCOPED_TRACE(typed);
            const bool taken = typed == r.low || typed == r.high;
            box->setValue(def.offText.empty() ? def.defaultValue : 0);
            QLineEdit* edit = box->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            // Leaving the box (Return would press O.K.): a value it refuses goes back.
            box->clearFocus();
            QEvent leave(QEvent::FocusOut);
            QApplication::sendEvent(box, &leave);
            const double v = QString::fromLatin1(typed).toDouble();
            if (taken) {
                EXPECT_DOUBLE_EQ(box->value(), v);
            } else {
                EXPECT_NE(box->value(), v);
                EXPECT_TRUE(def.Takes(box->value())) << box->value();
            }
        }
    }
    // A value the table refuses, put in a box by the program, is named on O.K. with its range.
    ASSERT_TRUE(Dialog()->isVisible());
    Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant")->setValue(0.0005);
    PressOK();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "A spring constant lies within 0.001 to 1000 N/m.");
    EXPECT_TRUE(Dialog()->isVisible());
    Find<QPushButton>(Dialog(), "cmdCancel")->click();
}

// The model list is the registry's: every model by its caption, in its order, with the tip size
// it takes made editable.
TEST_F(FittingTest, DialogOffersEveryModelOfTheRegistryWithItsTipSize) {
    Dialog()->Ask(0, [](const FitSettings&) {});
    auto* models = Find<QComboBox>(Dialog(), "cboModel");
    auto* radius = Find<QDoubleSpinBox>(Dialog(), "txtRadius");
    auto* angle = Find<QDoubleSpinBox>(Dialog(), "txtHalfAngle");
    const auto all = ContactModels();
    ASSERT_EQ(static_cast<std::size_t>(models->count()), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->Name());
        EXPECT_EQ(models->itemText(static_cast<int>(i)), QString::fromLatin1(all[i]->Caption()));
        models->setCurrentIndex(static_cast<int>(i));
        EXPECT_EQ(radius->isEnabled(), all[i]->Size() == TipSize::Radius);
        EXPECT_EQ(angle->isEnabled(), all[i]->Size() == TipSize::HalfAngle);
    }
    // The built-in ones as users have always seen them.
    EXPECT_EQ(models->itemText(0), "Paraboloid (Hertz)");
    EXPECT_EQ(models->itemText(3), "Four-sided pyramid");
    Find<QPushButton>(Dialog(), "cmdCancel")->click();
}

// Each remembered setting under the key the program has always saved it with (the threshold's
// is new), read back as it was; values earlier versions saved as numbers and flags still come
// back, and one the table refuses leaves the default.
TEST_F(FittingTest, EverySettingRoundTripsThroughTheSavedSettings) {
    FitSettings s;
    s.geometry.model = ContactModel::Pyramid;
    s.geometry.radiusNm = 150;
    s.geometry.halfAngleDeg = 35;
    s.geometry.poisson = 0.3;
    s.defaultSpringConstant = 0.07;
    s.sensitivityNmPerV = 60;
    s.trace = FitTrace::Retraction;
    s.contact = ContactPointMethod::Threshold;
    s.thresholdNm = 4;
    s.tilt = false;
    s.maxIndentationNm = 50;
    s.maxForceNn = 2;
    const std::map<std::string, QString> stored = {
        {"model", "pyramid"},
        {"radius_nm", "150"},
        {"half_angle_deg", "35"},
        {"poisson", "0.3"},
        {"default_spring_constant", "0.07"},
        {"sensitivity_nm_per_v", "60"},
        {"trace", "retraction"},
        {"contact", "threshold"},
        {"threshold_nm", "4"},
        {"tilt", "false"},
        {"max_indentation_nm", "50"},
        {"max_force_nn", "2"},
    };
    std::size_t keyed = 0;
    for (const FitSettingDef& def : FitSettingDefs()) {
        if (def.key.empty()) continue;
        ++keyed;
        EXPECT_TRUE(stored.count(std::string(def.key))) << def.key;
        EXPECT_NE(def.get(s), def.get(FitSettings{})) << def.key << " is not at its default";
    }
    EXPECT_EQ(keyed, stored.size());

    Dialog()->Ask(0, [](const FitSettings&) {});
    Dialog()->ShowSettings(s);
    PressOK();
    ASSERT_EQ(dialogs.shown.size(), 0u) << dialogs.shown[0].text.toStdString();
    {
        QSettings store = ui::ProgramSettings();
        for (const auto& [key, text] : stored)
            EXPECT_EQ(store.value(QStringLiteral("fit/") + QString::fromStdString(key)).toString(),
                      text)
                << key;
    }
    const FitSettings back = FitDialog::Remembered();
    for (const FitSettingDef& def : FitSettingDefs())
        if (!def.key.empty()) {
            EXPECT_EQ(def.get(back), def.get(s)) << def.key;
        }

    // As earlier versions stored them: numbers and a flag; a Poisson's ratio below 0 they took.
    {
        QSettings store = ui::ProgramSettings();
        store.setValue(QStringLiteral("fit/radius_nm"), 2500.0);
        store.setValue(QStringLiteral("fit/tilt"), true);
        store.setValue(QStringLiteral("fit/poisson"), -0.3);
        store.setValue(QStringLiteral("fit/model"), QStringLiteral("ball"));
    }
    const FitSettings earlier = FitDialog::Remembered();
    EXPECT_EQ(earlier.geometry.radiusNm, 2500);
    EXPECT_TRUE(earlier.tilt);
    EXPECT_EQ(earlier.geometry.poisson, 0.5);
    EXPECT_EQ(earlier.geometry.model, ContactModel::Paraboloid);
    EXPECT_EQ(earlier.thresholdNm, 4);
}

// The fit view opened beside a window at the screen's right edge opens wholly on the screen.
TEST_F(FittingTest, FitViewOpensWhollyOnTheScreen) {
    const ModelCurve m = Polymer(1e6);
    const std::string path = WriteModel("polymer.000", m);
    const CurveSet set = Load(path);
    ASSERT_EQ(set.Count(), 1);
    QWidget over;
    over.resize(300, 200);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    over.move(area.right() - 310, area.top() + 10);
    over.show();
    ASSERT_GT(over.frameGeometry().right(), area.right() - 20);
    FitSettings s;
    FitResult fit = FitCurve(set.curves[0].curve, s);
    // Four flags: four sentences, each wrapped, more than a small screen leaves the readouts.
    for (FitFlag f :
         {FitFlag::Saturated, FitFlag::Reversed, FitFlag::BeyondModel, FitFlag::NoDetachment})
        fit.Set(f);
    hub->Fits()->ShowDetails(&over, path, set.curves[0].curve, s, fit);
    FitView* view = hub->Fits()->View();
    ASSERT_TRUE(view && view->isVisible());
    const QRect g = view->geometry();
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
                                  << " in " << area.width() << "x" << area.height();
    // The flags' sentences show whole (the view scrolls rather than squeezing them).
    auto* flags = Find<QLabel>(view, "lblFlags");
    EXPECT_EQ(flags->text().count(QLatin1Char('\n')), 3);
    EXPECT_GE(flags->height(), flags->heightForWidth(flags->width()));
    delete view;
}

TEST_F(FittingTest, BrowseWindowFitsTheSourceFolder) {
    WriteSpec("a.000", ModelForceFileLayout(Polymer(1e6)));
    WriteModel("b.000", Polymer(2e6));
    WriteImage("c.000");
    OpenFolders();
    BrowseWindow* browse = hub->Browse();
    // Nothing selected: nothing to fit.
    Find<QAction>(browse, "mnuFitSelected")->trigger();
    EXPECT_FALSE(Dialog()->isVisible());

    Find<QAction>(browse, "mnuFitFolder")->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    auto* table = Find<QTableWidget>(results, "tblResults");
    ASSERT_EQ(table->rowCount(), 3);
    table->sortItems(FitResultsWindow::kFile, Qt::AscendingOrder);
    // The old layout records no spring constant: its fit says so.
    const char* statuses[] = {"no spring constant", "ok", "not a force curve"};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->item(row, FitResultsWindow::kStatus)->text(), statuses[row]) << row;
    // Above the table, the rows that are not ok, counted.
    EXPECT_EQ(Find<QLabel>(results, "lblSummary")->text(),
              "2 of 3 files are not ok: 1 no spring constant (enter one for the files without one "
              "with Edit > Refit Selected Files), 1 not a force curve");
}

TEST_F(FittingTest, ASelectedFileIsFittedAgainWithItsOwnSpringConstant) {
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i)
        paths.push_back(WriteModel(QStringLiteral("curve%1.000").arg(i), Polymer(1e6, i + 1)));
    hub->ShowFitResults(paths);
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    auto* table = Find<QTableWidget>(results, "tblResults");
    auto* refit = Find<QAction>(results, "mnuRefit");
    EXPECT_FALSE(refit->isEnabled()) << "nothing selected";
    table->sortItems(FitResultsWindow::kFile, Qt::AscendingOrder);
    table->selectRow(1);  // curve1.000
    ASSERT_TRUE(refit->isEnabled());
    const QStringList before = QString::fromStdString(results->CsvText()).split(QLatin1Char('\n'));

    // Its own constant named, the file gets one twice as stiff over it: the forces double,
    // and so does the modulus; the other file keeps its row.
    refit->trigger();
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Find<QLabel>(Dialog(), "lblSpringSource")->text(), "(the file's own: 0.1 N/m)");
    Find<QCheckBox>(Dialog(), "chkSpringForAll")->setChecked(true);
    auto* spring = Find<QDoubleSpinBox>(Dialog(), "txtSpringConstant");
    EXPECT_DOUBLE_EQ(spring->value(), 0.1);
    spring->setValue(0.2);
    PressOK();
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList after = QString::fromStdString(results->CsvText()).split(QLatin1Char('\n'));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1], before[1]);
    const QStringList was = Fields(before[2]), is = Fields(after[2]);
    EXPECT_EQ(is[0].toStdString(), paths[1]);
    EXPECT_EQ(is[10], "0.2");
    EXPECT_EQ(is[12], "ok");
    EXPECT_NEAR(is[2].toDouble() / was[2].toDouble(), 2, 0.02);
    EXPECT_EQ(Find<QLabel>(results, "lblProgress")->text(), "2 of 2 files");
}

// A cell and a polymer on one logarithmic axis, its ticks powers of ten in one unit; a linear
// axis ticks at round values of one unit; the work of adhesion stays in aJ.
// The heights of a histogram series' bars: each bar's outline goes up from its first point to
// its second.
std::vector<int> BarHeights(const QAreaSeries* bars) {
    const QList<QPointF> outline = bars->upperSeries()->points();
    std::vector<int> heights;
    for (qsizetype i = 0; i + 1 < outline.size(); i += 4)
        heights.push_back(static_cast<int>(outline[i + 1].y() - outline[i].y()));
    return heights;
}

TEST(FitHistogram, LogarithmicAxisAndRoundTicksInOneUnit) {
    QChart chart;
    ShowHistogram(&chart, {15e3, 40e3, 32e6}, QStringLiteral("Young's modulus"),
                  QStringLiteral("Pa"), {.logarithmic = true});
    const auto axes = chart.axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    auto* log = qobject_cast<QLogValueAxis*>(axes.front());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->titleText(), "Young's modulus (kPa)");
    EXPECT_DOUBLE_EQ(log->min(), 10);
    EXPECT_DOUBLE_EQ(log->max(), 100000);
    EXPECT_EQ(log->base(), 10);
    // Both ends have bars: 15 kPa and 32 MPa show.
    auto* bars = qobject_cast<QAreaSeries*>(chart.series().front());
    ASSERT_TRUE(bars);
    const QList<QPointF> outline = bars->upperSeries()->points();
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_NEAR(outline.front().x(), 15, 0.01);
    EXPECT_NEAR(outline.back().x(), 32000, 1);

    const struct {
        std::vector<double> values;
        const char* unit;
        HistogramAxis axis;
        const char* title;
    } linear[] = {
        {{62e3, 100e3, 10e6}, "Pa", {}, "Young's modulus (MPa)"},
        {{0.004, 0.013, 0.021}, "aJ", {.prefixed = false}, "Work of adhesion (aJ)"},
        {{1500, 3200, 2400}, "aJ", {.prefixed = false}, "Work of adhesion (aJ)"},
    };
    for (const auto& c : linear) {
        SCOPED_TRACE(c.title);
        QChart lin;
        ShowHistogram(&lin, c.values,
                      QString::fromLatin1(c.title).section(QLatin1String(" ("), 0, 0),
                      QString::fromLatin1(c.unit), c.axis);
        auto* x = qobject_cast<QValueAxis*>(lin.axes(Qt::Horizontal).front());
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->titleText(), c.title);
        EXPECT_EQ(x->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(x->tickAnchor(), 0);
        // 1, 2 or 5 times a power of ten.
        const double step = x->tickInterval();
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << step;
        EXPECT_LE((x->max() - x->min()) / step, 6);
    }
}

TEST(FitHistogram, AxisScaledByTheLargestValue) {
    // Most moduli in kPa, one in MPa: the axis counts in MPa, so its largest tick is 10.
    QChart chart;
    ShowHistogram(&chart, {62e3, 100e3, 10e6}, QStringLiteral("Young's modulus"),
                  QStringLiteral("Pa"));
    const auto axes = chart.axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    auto* x = qobject_cast<QValueAxis*>(axes.front());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->titleText(), "Young's modulus (MPa)");
    EXPECT_NEAR(x->max(), 10, 0.01);
    EXPECT_NEAR(x->min(), 0.062, 0.001);
}

// Flagged values share the bins and the axis with the others and stack on their bars; without
// any the legend stays hidden and the title counts the files alone.
TEST(FitHistogram, FlaggedValuesStackInTheSameBins) {
    const struct {
        std::vector<double> values, flagged;
        HistogramAxis axis;
        const char* title;
        std::vector<int> clear, doubtful;  // per bin
        double xMax;
    } cases[] = {
        // Seven values over 1..100: three bins of width 33.
        {{1, 2, 3, 4},
         {4, 4, 100},
         {.prefixed = false},
         "Work of adhesion (4 files, 3 flagged)",
         {4, 0, 0},
         {2, 0, 1},
         100},
        {{1, 2, 3, 4}, {}, {.prefixed = false}, "Work of adhesion (4 files)", {2, 2}, {0, 0}, 4},
        // On a logarithmic axis the flagged values that are not positive are left out too.
        {{10, 100},
         {-5, 0, NAN},
         {.logarithmic = true, .prefixed = false},
         "Work of adhesion (2 files)",
         {1, 1},
         {0, 0},
         100},
        // Only flagged values: the bars are theirs.
        {{}, {3, 3}, {.prefixed = false}, "Work of adhesion (0 files, 2 flagged)", {0}, {2}, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QChart chart;
        ShowHistogram(&chart, c.values, QStringLiteral("Work of adhesion"), QStringLiteral("aJ"),
                      c.axis, c.flagged);
        EXPECT_EQ(chart.title(), c.title);
        const auto series = chart.series();
        ASSERT_EQ(series.size(), 2);
        auto* bars = qobject_cast<QAreaSeries*>(series[0]);
        auto* flagged = qobject_cast<QAreaSeries*>(series[1]);
        ASSERT_TRUE(bars && flagged);
        EXPECT_EQ(BarHeights(bars), c.clear);
        EXPECT_EQ(BarHeights(flagged), c.doubtful);
        EXPECT_EQ(flagged->lowerSeries()->points(), bars->upperSeries()->points());
        EXPECT_EQ(chart.legend()->isVisible(),
                  std::accumulate(c.doubtful.begin(), c.doubtful.end(), 0) > 0);
        const auto* x = chart.axes(Qt::Horizontal).front();
        const double xMax = c.axis.logarithmic ? qobject_cast<const QLogValueAxis*>(x)->max()
                                               : qobject_cast<const QValueAxis*>(x)->max();
        EXPECT_NEAR(xMax, c.xMax, 1e-9);
    }
}

TEST_F(FittingTest, CancelStopsALongRun) {
    const std::string path = WriteModel("polymer.000", Polymer(1e6));
    const std::vector<std::string> paths(20000, path);
    FitResultsWindow* results = hub->Fits()->Results();
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    auto* table = Find<QTableWidget>(results, "tblResults");
    auto* cancel = Find<QPushButton>(results, "cmdCancel");
    // Cancel as the first rows reach the table, however fast the workers are.
    bool wasEnabled = false;
    const QMetaObject::Connection onFirstRows =
        QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, results, [&] {
            QObject::disconnect(onFirstRows);
            wasEnabled = cancel->isEnabled();
            cancel->click();
        });
    results->Run(paths, FitSettings{});
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(wasEnabled);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(finished.front().front().toBool());
    EXPECT_LT(table->rowCount(), 20000);
    EXPECT_TRUE(Find<QLabel>(results, "lblProgress")->text().endsWith(" (cancelled)"));
    // Every row fitted is in the export, in order.
    const QStringList lines =
        QString::fromStdString(results->CsvText()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), table->rowCount() + 1);
}

// A colloid on a soft gel (the paraboloid of radius 5 um, 5 kPa, 0.05 N/m): no flag, unless its
// retraction is held: 60 nN of pull-off keeps the tip down past the trace's far end.
ModelCurve Gel(unsigned seed, bool held = false) {
    ModelCurve m;
    m.geometry.model = ContactModel::Paraboloid;
    m.geometry.radiusNm = 5000;
    m.geometry.poisson = 0.5;
    m.modulusPa = 5e3;
    m.springConstant = 0.05;
    m.travelNm = 1500;
    m.contactNm = 650;
    m.noiseNm = 0.2;
    m.pullOffNn = held ? 60 : 1;
    m.seed = seed;
    return m;
}

// "20.03 ± 0.41 kPa": the value and its error in Pa.
std::pair<double, double> ValueAndError(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4 || parts[1] != QStringLiteral("\u00b1")) return {NAN, NAN};
    const QString unit = parts[3];
    double scale = 1;
    if (unit.size() > 2) scale = unit.startsWith('k') ? 1e3 : unit.startsWith('M') ? 1e6 : NAN;
    return {parts[0].toDouble() * scale, parts[1 + 1].toDouble() * scale};
}

// The files a histogram's series counts (0 the unflagged, 1 the flagged).
int BarsTotal(ChartPanel* panel, int which = 0) {
    const auto series = panel->chart()->series();
    if (series.size() != 2) return -1;
    const auto* bars = qobject_cast<QAreaSeries*>(series[which]);
    if (!bars) return -1;
    const std::vector<int> heights = BarHeights(bars);
    return std::accumulate(heights.begin(), heights.end(), 0);
}

// Fits paths in the results window as a paraboloid of radiusNm; whether the run finished.
bool FitInResults(FitResultsWindow* results, const std::vector<std::string>& paths,
                  double radiusNm) {
    QSignalSpy finished(results, &FitResultsWindow::runFinished);
    FitSettings settings;
    settings.geometry.radiusNm = radiusNm;
    results->Run(paths, settings);
    return finished.wait(30000);
}

TEST_F(FittingTest, ResultsShowFlagsAndErrorsCountUnflaggedAndHideFlaggedRows) {
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(WriteModel(QStringLiteral("gel%1.000").arg(i), Gel(i + 1, i == 1)));
    FitResultsWindow* results = hub->Fits()->Results();
    ASSERT_TRUE(FitInResults(results, paths, 5000));
    auto* table = Find<QTableWidget>(results, "tblResults");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(FitResultsWindow::kFlags)->text(), "Flags");
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QTableWidgetItem* flags = table->item(row, FitResultsWindow::kFlags);
        EXPECT_EQ(flags->text(), row == 1 ? "no-detachment" : "");
        EXPECT_EQ(flags->toolTip(),
                  row == 1 ? "no-detachment: the retraction never returns to its baseline; the "
                             "pull-off force and the work of adhesion are lower bounds"
                           : "");
        // The modulus with its standard error: near the 5 kPa written, the error small but
        // not nothing (0.2 nm of noise).
        const auto [e, se] = ValueAndError(table->item(row, FitResultsWindow::kModulus)->text());
        EXPECT_NEAR(e / 5e3, 1, 0.03)
            << table->item(row, FitResultsWindow::kModulus)->text().toStdString();
        EXPECT_GT(se, 0);
        EXPECT_LT(se, 0.02 * e);
        const QStringList contact =
            table->item(row, FitResultsWindow::kContact)->text().split(QLatin1Char(' '));
        ASSERT_EQ(contact.size(), 3);
        EXPECT_NEAR(contact[0].toDouble(), 650, 3);
        EXPECT_EQ(contact[1], QStringLiteral("\u00b1"));
        EXPECT_GT(contact[2].toDouble(), 0);
        EXPECT_LT(contact[2].toDouble(), 3);
    }
    // The histograms count the two unflagged files; the flagged one is shown apart.
    EXPECT_EQ(results->ModulusChart()->chart()->title(), "Young's modulus (2 files, 1 flagged)");
    EXPECT_EQ(results->AdhesionChart()->chart()->title(), "Work of adhesion (2 files, 1 flagged)");
    for (ChartPanel* chart : {results->ModulusChart(), results->AdhesionChart()}) {
        EXPECT_EQ(BarsTotal(chart, 0), 2);
        EXPECT_EQ(BarsTotal(chart, 1), 1);
    }

    // View > Hide Flagged Rows hides the flagged row, sorted or not, and shows it again.
    auto* hide = Find<QAction>(results, "mnuHideFlagged");
    ASSERT_TRUE(hide->isCheckable());
    EXPECT_FALSE(hide->isChecked());
    EXPECT_EQ(results->HiddenRows(), 0);
    hide->setChecked(true);
    EXPECT_EQ(results->HiddenRows(), 1);
    table->sortItems(FitResultsWindow::kFile, Qt::DescendingOrder);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->isRowHidden(row),
                  table->item(row, FitResultsWindow::kFile)->text() == "gel1.000")
            << row;
    // A refit keeps them hidden as its rows arrive.
    ASSERT_TRUE(FitInResults(results, paths, 5000));
    EXPECT_EQ(results->HiddenRows(), 1);
    hide->setChecked(false);
    EXPECT_EQ(results->HiddenRows(), 0);
}

// Flagged fits stack in grey on the others' bars: the modulus sets apart every flag, the work
// of adhesion only the flags about the retraction (no-detachment here, not beyond-model).
TEST_F(FittingTest, ResultsHistogramsStackFlaggedFitsApart) {
    // Fitted as a 500 nm paraboloid: a contact at 900 nm is indented past the radius, one at
    // 350 nm is not; a held retraction (100 nN of pull-off) never detaches.
    const struct {
        double contactNm;
        bool held;
        const char* flags;
    } files[] = {
        {900, false, "beyond-model"},
        {900, false, "beyond-model"},
        {350, true, "no-detachment"},
        {350, false, ""},
        {350, false, ""},
    };
    std::vector<std::string> paths;
    for (unsigned i = 0; i < std::size(files); ++i) {
        ModelCurve m = Gel(i + 1, files[i].held);
        m.contactNm = files[i].contactNm;
        if (files[i].held) m.pullOffNn = 100;
        paths.push_back(WriteModel(QStringLiteral("gel%1.000").arg(i), m));
    }
    FitResultsWindow* results = hub->Fits()->Results();
    ASSERT_TRUE(FitInResults(results, paths, 500));
    auto* table = Find<QTableWidget>(results, "tblResults");
    ASSERT_EQ(table->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const QString file = table->item(row, FitResultsWindow::kFile)->text();
        const int i = file.mid(3, 1).toInt();
        EXPECT_EQ(table->item(row, FitResultsWindow::kFlags)->text(), files[i].flags)
            << file.toStdString();
        EXPECT_FALSE(table->item(row, FitResultsWindow::kAdhesion)->text().isEmpty());
    }

    const struct {
        ChartPanel* chart;
        const char* title;
        int unflagged, flagged;
    } charts[] = {
        {results->ModulusChart(), "Young's modulus (2 files, 3 flagged)", 2, 3},
        {results->AdhesionChart(), "Work of adhesion (4 files, 1 flagged)", 4, 1},
    };
    for (const auto& c : charts) {
        SCOPED_TRACE(c.title);
        QChart* chart = c.chart->chart();
        EXPECT_EQ(chart->title(), c.title);
        EXPECT_EQ(BarsTotal(c.chart, 0), c.unflagged);
        EXPECT_EQ(BarsTotal(c.chart, 1), c.flagged);
        const auto series = chart->series();
        ASSERT_EQ(series.size(), 2);
        auto* bars = qobject_cast<QAreaSeries*>(series[0]);
        auto* flagged = qobject_cast<QAreaSeries*>(series[1]);
        ASSERT_TRUE(bars && flagged);
        // Stacked: each flagged bar stands on its bin's unflagged bar.
        EXPECT_EQ(flagged->lowerSeries()->points(), bars->upperSeries()->points());
        // Grey, apart from the bars' colour, and named in the legend; the bars are not.
        const QColor grey = flagged->color();
        EXPECT_EQ(grey.red(), grey.green());
        EXPECT_EQ(grey.green(), grey.blue());
        EXPECT_NE(bars->color(), grey);
        EXPECT_TRUE(chart->legend()->isVisible());
        const auto named = chart->legend()->markers(flagged);
        ASSERT_EQ(named.size(), 1);
        EXPECT_EQ(named.front()->label(), "flagged");
        for (QLegendMarker* marker : chart->legend()->markers(bars))
            EXPECT_FALSE(marker->isVisible());
        // The y axis reaches above the highest stack.
        const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
        ASSERT_TRUE(y);
        for (const QPointF& p : flagged->upperSeries()->points()) EXPECT_LT(p.y(), y->max());
    }
    // Hide Flagged Rows still hides every row with a flag.
    Find<QAction>(results, "mnuHideFlagged")->setChecked(true);
    EXPECT_EQ(results->HiddenRows(), 3);
}

// The analysis window's fit readouts: each flag in a sentence, the modulus and contact point
// with their errors, the RMS residual in the residual plot's nN, and the modulus against depth.
TEST_F(FittingTest, FitViewNamesFlagsErrorsRmsAndDrawsModulusAgainstDepth) {
    struct Case {
        bool held;
        const char* flags;
    };
    const Case cases[] = {
        {false, "none"},
        {true,
         "no-detachment: the retraction never returns to its baseline; the pull-off force and "
         "the work of adhesion are lower bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const std::string path = WriteModel(
            c.held ? QStringLiteral("held.000") : QStringLiteral("free.000"), Gel(4, c.held));
        AnalyseAndAskFit(path);
        ASSERT_TRUE(Dialog()->isVisible());
        Find<QDoubleSpinBox>(Dialog(), "txtRadius")->setValue(5000);
        PressOK();
        const std::optional<FitResult>& fit = hub->Analysis()->ShownFit();
        ASSERT_TRUE(fit && fit->status == FitStatus::Ok);
        FitView* view = hub->Fits()->View();
        ASSERT_TRUE(view);
        EXPECT_EQ(Find<QLabel>(view, "lblFlags")->text(), c.flags);
        const auto [e, se] = ValueAndError(Find<QLabel>(view, "lblModulus")->text());
        EXPECT_NEAR(e / 5e3, 1, 0.03);
        EXPECT_GT(se, 0);

        // The RMS readout in nN, as the residual plot, over the plot's points in contact.
        const auto* axis =
            qobject_cast<QValueAxis*>(view->Residuals()->chart()->axes(Qt::Vertical).front());
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->titleText(), "Residual (nN)");
        double sum = 0;
        int n = 0;
        for (QAbstractSeries* s : view->Residuals()->chart()->series())
            if (auto* scatter = qobject_cast<QScatterSeries*>(s))
                for (const QPointF& p : scatter->points())
                    if (p.x() < *fit->contactPointNm) {
                        sum += p.y() * p.y();
                        ++n;
                    }
        ASSERT_GT(n, 100);
        const QString rms = Find<QLabel>(view, "lblRms")->text();
        const QStringList words = rms.split(QLatin1Char(' '));
        ASSERT_GE(words.size(), 4) << rms.toStdString();
        EXPECT_EQ(words[1], "nN") << rms.toStdString();
        EXPECT_NEAR(words[0].toDouble(), std::sqrt(sum / n), 0.006 * std::sqrt(sum / n))
            << rms.toStdString();
        // The deflection's nm beside it: k = 0.05 N/m.
        EXPECT_EQ(words[3], "nm") << rms.toStdString();
        EXPECT_NEAR(words[2].mid(1).toDouble() * 0.05, words[0].toDouble(),
                    0.01 * words[0].toDouble());

        // E(delta): ten windows, each near the 5 kPa the curve was written with.
        const auto series = view->DepthProfile()->chart()->series();
        ASSERT_EQ(series.size(), 2);
        const auto* points = qobject_cast<QScatterSeries*>(series[1]);
        ASSERT_TRUE(points);
        ASSERT_EQ(points->count(), 10);
        const QString yTitle =
            view->DepthProfile()->chart()->axes(Qt::Vertical).front()->titleText();
        EXPECT_EQ(yTitle, "E (kPa)");
        double last = 0;
        for (const QPointF& p : points->points()) {
            EXPECT_GT(p.x(), last);
            last = p.x();
            EXPECT_NEAR(p.y(), 5, 0.5) << p.x();
        }
        EXPECT_NEAR(last, *fit->maxIndentationNm, 1e-6);
    }
}

}  // namespace
}  // namespace kaldex
