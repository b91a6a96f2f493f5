/*
 * Opens a force map, shows one quantity per tab as a colour image with a colour bar, fits every
 * whole curve in the background, and gives per-pixel readouts, region statistics and exports. Open
 * fills map_ and empties fits_. Fit starts a FitRun that fills fits_ by curve index. ValueAt and
 * State derive each pixel from map_'s heights and fits_. Redraw colours the pixels within range_,
 * which AutoRange chooses. shown_ is the one kind that the image, readout, statistics and exports
 * all use.
 */
#include "maps/forcemapwindow.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/atomicfile.h"
#include "core/contact_csv.h"
#include "core/fitreport.h"
#include "maps/mappicture.h"
#include "services/fitrun.h"
#include "services/windowservices.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/menushortcuts.h"

namespace kaldex {

namespace {

// NaN marks "no value"; every consumer tests for it with isfinite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kSaveError = QStringLiteral("Sorry - Error saving file");
// Neutral greys, never on the colour scale: a flagged fit, and a pixel without a result.
constexpr QRgb kFlaggedGrey = qRgb(128, 128, 128);
constexpr QRgb kNoResultGrey = qRgb(200, 200, 200);

// One tab's labels. kKinds is indexed by MapKind, so its order must match the tabs added in
// CreateControls. logarithmic is passed to RobustRange when the range is chosen.
struct KindInfo {
    const char* tab;
    const char* quantity;  // as the readout names it
    const char* unit;
    bool logarithmic;
};
constexpr KindInfo kKinds[ForceMapWindow::kMapKinds] = {
    {"Height", "Height", "nm", false},
    {"Young's modulus", "Young's modulus", "Pa", true},
    {"Contact height", "Contact height", "nm", false},
    {"Pull-off force", "Pull-off force", "nN", false},
    {"Work of adhesion", "Work of adhesion", "aJ", false},
    {"Flags", "Flags", "flags", false},
};

}  // namespace

// Controls and menus are built before the connections below, which need their pointers.
ForceMapWindow::ForceMapWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmForceMap"));
    setWindowTitle(QStringLiteral("Force Map"));
    CreateControls();
    CreateMenus();
    ui::KeepMenuShortcuts(this);
    resize(900, 620);
    // The tab index is taken as a MapKind, so the tab order is the kKinds order.
    connect(tabMaps, &QTabBar::currentChanged, this,
            [this](int tab) { ShowMap(static_cast<MapKind>(tab)); });
    connect(picMap, &MapPicture::hovered, this,
            [this](int row, int column) { lblReadout->setText(ReadoutText(row, column)); });
    connect(picMap, &MapPicture::left, lblReadout, &QLabel::clear);
    connect(picMap, &MapPicture::clicked, this, &ForceMapWindow::ShowPixel);
    connect(picMap, &MapPicture::regionMarked, this, [this] { ShowRegionStatistics(); });
    // Keyboard tracking is off, so a typed bound arrives once, when the edit is finished, and not
    // on each key.
    for (QDoubleSpinBox* box : {txtLow, txtHigh})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // settingRange_ is true while AutoRange writes both boxes; without this check, the
            // first box's change would redraw while the other bound is still stale.
            if (settingRange_) return;
            range_.low = txtLow->value();
            range_.high = txtHigh->value();
            Redraw();
        });
    connect(cmdAutoRange, &QPushButton::clicked, this, &ForceMapWindow::AutoRange);
    connect(cmdCancel, &QPushButton::clicked, this, &ForceMapWindow::Cancel);
    connect(mnuFitMap, &QAction::triggered, this, &ForceMapWindow::AskFit);
    connect(mnuExportPng, &QAction::triggered, this, &ForceMapWindow::ExportPng);
    connect(mnuExportGrid, &QAction::triggered, this, &ForceMapWindow::ExportGrid);
    connect(mnuExportCsv, &QAction::triggered, this, &ForceMapWindow::ExportCsv);
    connect(mnuClose, &QAction::triggered, this, &QWidget::close);
}

ForceMapWindow::~ForceMapWindow() = default;

void ForceMapWindow::closeEvent(QCloseEvent* event) {
    // Cancels a running fit so that its callbacks stop before the window goes away.
    Cancel();
    QMainWindow::closeEvent(event);
}

void ForceMapWindow::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    tabMaps = ui::Named(new QTabBar(client), "tabMaps");
    for (const KindInfo& kind : kKinds) tabMaps->addTab(QString::fromUtf8(kind.tab));
    picMap = ui::Named(new MapPicture(client), "picMap");
    picColourBar = ui::Named(new ColourBar(client), "picColourBar");
    txtLow = ui::Named(new QDoubleSpinBox(client), "txtLow");
    txtHigh = ui::Named(new QDoubleSpinBox(client), "txtHigh");
    for (QDoubleSpinBox* box : {txtLow, txtHigh}) {
        // The wide range lets a modulus in pascals be shown; setValue clamps to this range and
        // rounds to three decimals.
        box->setRange(-1e15, 1e15);
        box->setDecimals(3);
        box->setKeyboardTracking(false);
    }
    cmdAutoRange =
        ui::Named(new QPushButton(QStringLiteral("&Auto Range"), client), "cmdAutoRange");
    lblReadout = ui::NewLabel(client, QStringLiteral("lblReadout"));
    lblReadout->setMinimumWidth(300);
    lblRegion = ui::NewLabel(client, QStringLiteral("lblRegion"));
    lblRegion->setWordWrap(true);
    picHistogram = ui::Named(new HistogramBars(client), "picHistogram");
    prgFit = ui::Named(new QProgressBar(client), "prgFit");
    lblProgress = ui::NewLabel(client, QStringLiteral("lblProgress"));
    cmdCancel = ui::Named(new QPushButton(QStringLiteral("Cancel"), client), "cmdCancel");
    // Enabled only while a fit runs, by Fit and by its finish callback.
    cmdCancel->setEnabled(false);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Range from"), client));
    range->addWidget(txtLow);
    range->addWidget(new QLabel(QStringLiteral("to"), client));
    range->addWidget(txtHigh);
    range->addWidget(cmdAutoRange);
    range->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(lblRegion);
    side->addWidget(picHistogram);
    side->addStretch(1);
    auto* map = new QHBoxLayout;
    map->addWidget(picMap, 3);
    map->addWidget(picColourBar);
    map->addLayout(side, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(prgFit, 1);
    progress->addWidget(lblProgress);
    progress->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(client);
    all->addWidget(tabMaps);
    all->addLayout(map, 1);
    all->addLayout(range);
    all->addWidget(lblReadout);
    all->addLayout(progress);
}

void ForceMapWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* mnuFile = ui::Named(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExportPng =
        ui::NamedAction(mnuFile, QStringLiteral("Export Map as &Picture..."), "mnuExportPng");
    mnuExportGrid =
        ui::NamedAction(mnuFile, QStringLiteral("Export Map as CSV &Grid..."), "mnuExportGrid");
    mnuExportCsv = ui::NamedAction(mnuFile, QStringLiteral("&Export Fit Results CSV..."),
                                   "mnuExportCsv", QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuFile->addSeparator();
    mnuClose = ui::NamedAction(mnuFile, QStringLiteral("&Close"), "mnuClose");
    QMenu* mnuFit = ui::Named(bar->addMenu(QStringLiteral("F&it")), "mnuFit");
    mnuFitMap = ui::NamedAction(mnuFit, QStringLiteral("&Fit Map..."), "mnuFitMap",
                                QKeySequence(Qt::CTRL | Qt::Key_F));
}

// On failure, the current map, fits and view stay as they were and false is returned. The message
// appears over messageOver when one is given.
bool ForceMapWindow::Open(const std::string& path, QWidget* messageOver) {
    MapOpenResult opened = OpenForceMap(path);
    if (opened.status != MapStatus::Map) {
        const QString text =
            opened.status == MapStatus::NotMap
                ? QStringLiteral("%1 is not a force map.").arg(QString::fromStdString(path))
                : QString::fromStdString(opened.error.Describe());
        ctx_.dialogs.Message(messageOver ? messageOver : this, text, {},
                             ui::Dialogs::Icon::Exclamation);
        return false;
    }
    // The old run is dropped before map_ and fits_ are replaced, since its callbacks index fits_.
    run_.reset();
    running_ = false;
    map_ = std::move(opened.map);
    // One empty slot per curve; an empty slot means "not fitted" to ValueAt, State, ShowPixel and
    // CsvText.
    fits_.assign(static_cast<std::size_t>(map_.Curves()), std::nullopt);
    done_ = 0;
    setWindowTitle(
        QStringLiteral("Force Map - %1").arg(QFileInfo(QString::fromStdString(path)).fileName()));
    picMap->ClearRegion();
    lblRegion->clear();
    picHistogram->Show({}, {}, {});
    ShowProgress();
    // If the tab already shows Height, the bar emits no change, so ShowMap is also called
    // directly; otherwise it runs twice, to the same result.
    tabMaps->setCurrentIndex(kHeight);
    ShowMap(kHeight);
    return true;
}

std::string ForceMapWindow::CurvePath(std::int64_t index) const {
    const MapPlace place = map_.Place(index);
    return MapCurveName(map_.path, place.row, place.column);
}

void ForceMapWindow::AskFit() {
    // Ignored during a run and for an empty map. An unknown spring constant is offered as 0.
    if (running_ || map_.Curves() == 0) return;
    const Calibrated& spring = map_.shared.calibration.springConstant;
    ctx_.windows.AskFitSettings(spring.Known() ? spring.value : 0,
                                [this](const FitSettings& settings) { Fit(settings); });
}

void ForceMapWindow::Fit(const FitSettings& settings) {
    run_.reset();
    settings_ = settings;
    fits_.assign(static_cast<std::size_t>(map_.Curves()), std::nullopt);
    done_ = 0;
    std::vector<std::string> paths;
    // A file cut short fits its whole curves only.
    for (std::int64_t i = 0; i < std::min(map_.Curves(), map_.completeCurves); ++i)
        paths.push_back(CurvePath(i));
    running_ = true;
    cmdCancel->setEnabled(true);
    mnuFitMap->setEnabled(false);
    ShowProgress();
    // Results arrive by curve index i; the finish callback is told whether the run was cancelled.
    run_ = std::make_unique<FitRun>(
        std::move(paths), settings,
        [this](int i, const FileFit& fit, const ForceCurve&) {
            // An index outside fits_ is dropped, not written.
            if (i < 0 || i >= static_cast<int>(fits_.size())) return;
            fits_[static_cast<std::size_t>(i)] = fit;
            ++done_;
            ShowProgress();
            // Redrawn now and then: a large map fits thousands of curves.
            if (done_ % 64 == 0 && shown_ != kHeight) Redraw();
        },
        [this](bool cancelled) {
            running_ = false;
            cmdCancel->setEnabled(false);
            mnuFitMap->setEnabled(true);
            ShowProgress();
            // The Height map does not change with fits, so the view moves to the modulus tab,
            // whose currentChanged calls ShowMap. Any other map is re-ranged in place, since its
            // range was fixed before the results came.
            if (shown_ == kHeight) {
                tabMaps->setCurrentIndex(kModulus);
            } else {
                AutoRange();
                ShowRegionStatistics();
            }
            emit runFinished(cancelled);
        });
    run_->Start();
}

// Only asks the run to stop; running_ and the menu are reset by the finish callback.
void ForceMapWindow::Cancel() {
    if (run_) run_->Cancel();
    cmdCancel->setEnabled(false);
}

void ForceMapWindow::ShowProgress() {
    // Only whole curves count, the same ones Fit sends to the run.
    const int total = static_cast<int>(std::min(map_.Curves(), map_.completeCurves));
    // A map with no whole curves gets the range 0..1, because a QProgressBar whose minimum and
    // maximum are both 0 shows a busy indicator instead.
    prgFit->setRange(0, std::max(total, 1));
    prgFit->setValue(done_);
    // Empty before any fit; "0 of N curves fitted" once a run has started.
    lblProgress->setText(done_ == 0 && !running_
                             ? QString()
                             : QStringLiteral("%1 of %2 curves fitted").arg(done_).arg(total));
}

// Flagged applies only to fitted quantities: Height needs no fit, and the Flags map shows the
// flags themselves. Otherwise a pixel has a value exactly when ValueAt is finite. Example: a read
// fit with flags 0b101 is Flagged on the modulus map and has the value 2 on the Flags map.
ForceMapWindow::PixelState ForceMapWindow::State(MapKind kind, std::int64_t index) const {
    if (index < 0 || index >= map_.Curves()) return PixelState::NoResult;
    const std::optional<FileFit>& fit = fits_[static_cast<std::size_t>(index)];
    if (kind != kHeight && kind != kFlags && fit && fit->read == ReadStatus::Read &&
        fit->fit.flags != 0)
        return PixelState::Flagged;
    return std::isfinite(ValueAt(kind, index)) ? PixelState::Value : PixelState::NoResult;
}

// Height comes from the map's image whatever the fits hold; every other kind needs a read fit.
// Flags gives the number of set bits, so 0b1010 gives 2. The other kinds give NaN for a flagged
// fit and for a missing or non-finite result.
double ForceMapWindow::ValueAt(MapKind kind, std::int64_t index) const {
    if (index < 0 || index >= map_.Curves()) return kNaN;
    const auto i = static_cast<std::size_t>(index);
    // A height image shorter than the curve count leaves the remaining heights NaN.
    const double height = i < map_.heightNm.size() ? map_.heightNm[i] : kNaN;
    if (kind == kHeight) return height;
    const std::optional<FileFit>& fit = fits_[i];
    if (!fit || fit->read != ReadStatus::Read) return kNaN;
    const FitResult& r = fit->fit;
    if (kind == kFlags) return std::popcount(r.flags);
    if (r.flags != 0) return kNaN;
    std::optional<double> v;
    switch (kind) {
        case kModulus:
            v = r.youngsModulusPa;
            break;
        case kContactHeight:
            // A map without a height image: the contact point alone.
            if (r.contactPointNm) v = *r.contactPointNm + (std::isfinite(height) ? height : 0.0);
            break;
        case kPullOff:
            v = r.pullOffForceNn;
            break;
        case kAdhesion:
            v = r.adhesionWorkAj;
            break;
        default:
            break;
    }
    return v && std::isfinite(*v) ? *v : kNaN;
}

std::vector<double> ForceMapWindow::Values(MapKind kind) const {
    // One value per curve, in index order, with NaN where there is none.
    std::vector<double> values(static_cast<std::size_t>(map_.Curves()));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ValueAt(kind, static_cast<std::int64_t>(i));
    return values;
}

QString ForceMapWindow::ValueText(MapKind kind, double v) const {
    switch (kind) {
        case kModulus:
            return QString::fromStdString(MetricText(v, "Pa"));
        case kHeight:
        case kContactHeight:
            return QStringLiteral("%1 nm").arg(v, 0, 'f', 2);
        case kPullOff:
            return QString::fromStdString(SignificantText(v)) + QStringLiteral(" nN");
        case kAdhesion:
            return QString::fromStdString(SignificantText(v)) + QStringLiteral(" aJ");
        default:
            return QString::number(v, 'g', 4);
    }
}

void ForceMapWindow::ShowMap(MapKind kind) {
    // Out-of-range kinds are ignored, which keeps the kKinds indexing in bounds.
    if (kind < 0 || kind >= kMapKinds) return;
    shown_ = kind;
    // Moving the tab re-enters ShowMap once through currentChanged; there the index already
    // matches, so the re-entry goes no further.
    if (tabMaps->currentIndex() != kind) tabMaps->setCurrentIndex(kind);
    AutoRange();
    ShowRegionStatistics();
}

void ForceMapWindow::AutoRange() {
    const KindInfo& info = kKinds[shown_];
    // RobustRange picks the bounds from all values of the shown kind, on a log scale for Young's
    // modulus.
    range_ = RobustRange(Values(shown_), info.logarithmic);
    settingRange_ = true;
    for (QDoubleSpinBox* box : {txtLow, txtHigh})
        box->setSuffix(QLatin1Char(' ') + QString::fromUtf8(info.unit));
    txtLow->setValue(range_.low);
    txtHigh->setValue(range_.high);
    settingRange_ = false;
    // The boxes round to their decimals; the range is what they show.
    range_.low = txtLow->value();
    range_.high = txtHigh->value();
    Redraw();
}

void ForceMapWindow::Redraw() {
    const int rows = static_cast<int>(map_.rows), columns = static_cast<int>(map_.columns);
    // A map without rows or columns shows an empty image.
    if (rows <= 0 || columns <= 0) {
        picMap->SetImage({});
        return;
    }
    const std::vector<double> values = Values(shown_);
    QImage image(columns, rows, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Curves are stored row by row: row 2, column 3 of a 10-column map is index 23.
            const std::int64_t i = static_cast<std::int64_t>(r) * columns + c;
            switch (State(shown_, i)) {
                case PixelState::Flagged:
                    image.setPixel(c, r, kFlaggedGrey);
                    break;
                case PixelState::NoResult:
                    image.setPixel(c, r, kNoResultGrey);
                    break;
                case PixelState::Value: {
                    const Rgb colour =
                        ScaleColour(ScalePosition(values[static_cast<std::size_t>(i)], range_));
                    image.setPixel(c, r, qRgb(colour.r, colour.g, colour.b));
                    break;
                }
            }
        }
    picMap->SetImage(image);
    // A map without a value anywhere has no range to name.
    const bool any =
        std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    // The colour bar's end labels are formatted the same way the readout formats values.
    picColourBar->Show(range_, any ? ValueText(shown_, range_.low) : QString(),
                       any ? ValueText(shown_, range_.high) : QString(),
                       QString::fromUtf8(kKinds[shown_].quantity));
}

QString ForceMapWindow::ReadoutText(int row, int column) const {
    // Positions outside the map give an empty readout.
    if (row < 0 || column < 0 || row >= map_.rows || column >= map_.columns) return {};
    const std::int64_t i = static_cast<std::int64_t>(row) * map_.columns + column;
    const MapPlace place = map_.Place(i);
    // Rows and columns are shown counting from 1; x and y come from the map's place for that
    // curve.
    QString text = QStringLiteral("Row %1, column %2 (x %3 nm, y %4 nm): ")
                       .arg(row + 1)
                       .arg(column + 1)
                       .arg(place.xNm, 0, 'f', 1)
                       .arg(place.yNm, 0, 'f', 1);
    text += QString::fromUtf8(kKinds[shown_].quantity) + QLatin1Char(' ');
    switch (State(shown_, i)) {
        case PixelState::Value: {
            const double v = ValueAt(shown_, i);
            // Reaching Value on the Flags map means ValueAt found a read fit, so the slot is
            // engaged; zero flags read "none".
            if (shown_ == kFlags) {
                const std::string flags = FlagsText(fits_[static_cast<std::size_t>(i)]->fit.flags);
                return text +
                       (flags.empty() ? QStringLiteral("none") : QString::fromStdString(flags));
            }
            return text + ValueText(shown_, v);
        }
        case PixelState::Flagged:
            // Flagged also implies an engaged fit, from the checks in State.
            return text + QStringLiteral("flagged (%1)")
                              .arg(QString::fromStdString(
                                  FlagsText(fits_[static_cast<std::size_t>(i)]->fit.flags)));
        case PixelState::NoResult:
            break;
    }
    return text + QStringLiteral("no result");
}

void ForceMapWindow::MarkRegion(int row1, int column1, int row2, int column2) {
    // normalized gives the same rectangle whichever corner the drag started from; a QRect made
    // from two points includes both of them.
    picMap->MarkRegion(QRect(QPoint(column1, row1), QPoint(column2, row2)).normalized());
    ShowRegionStatistics();
}

void ForceMapWindow::ShowRegionStatistics() {
    const std::optional<QRect> region = picMap->Region();
    if (!region) {
        lblRegion->setText(QStringLiteral("Drag over the map for a region's statistics."));
        picHistogram->Show({}, {}, {});
        return;
    }
    const std::vector<double> all = Values(shown_);
    std::vector<double> values;
    // The region's bounds are inclusive. Only pixels with a value count, so flagged and unfitted
    // pixels are left out of the count, median, mean and deviation.
    for (int r = region->top(); r <= region->bottom(); ++r)
        for (int c = region->left(); c <= region->right(); ++c) {
            const std::int64_t i = static_cast<std::int64_t>(r) * map_.columns + c;
            if (i >= 0 && i < static_cast<std::int64_t>(all.size()) &&
                State(shown_, i) == PixelState::Value)
                values.push_back(all[static_cast<std::size_t>(i)]);
        }
    const RegionStats s = Statistics(values);
    QString text = QStringLiteral("Rows %1-%2, columns %3-%4: %5 pixels with a value")
                       .arg(region->top() + 1)
                       .arg(region->bottom() + 1)
                       .arg(region->left() + 1)
                       .arg(region->right() + 1)
                       .arg(s.count);
    if (s.count > 0)
        text += QStringLiteral("\nMedian %1\nMean %2\nDeviation %3")
                    .arg(ValueText(shown_, s.median), ValueText(shown_, s.mean),
                         ValueText(shown_, s.deviation));
    lblRegion->setText(text);
    const Histogram histogram = HistogramOf(values);
    // The histogram's upper end is its low end plus one width per bin: a low of 10, a width of 2
    // and 5 bins give 20.
    const double high =
        histogram.low + histogram.width * static_cast<double>(histogram.counts.size());
    picHistogram->Show(histogram,
                       histogram.counts.empty() ? QString() : ValueText(shown_, histogram.low),
                       histogram.counts.empty() ? QString() : ValueText(shown_, high));
}

void ForceMapWindow::ShowPixel(int row, int column) {
    if (row < 0 || column < 0 || row >= map_.rows || column >= map_.columns) return;
    const std::int64_t i = static_cast<std::int64_t>(row) * map_.columns + column;
    // A pixel that has not been fitted gets a hint in place of fit details.
    if (!fits_[static_cast<std::size_t>(i)]) {
        lblReadout->setText(QStringLiteral("Fit the map (Fit > Fit Map) to see a pixel's fit."));
        return;
    }
    const std::string path = CurvePath(i);
    // Read off this thread, as the results window reads a row's file.
    auto* one = new FitRun(
        {path}, settings_,
        [this, path](int, const FileFit& fit, const ForceCurve& curve) {
            if (fit.read != ReadStatus::Read) return;
            const std::string name =
                QFileInfo(QString::fromStdString(path)).fileName().toStdString();
            ctx_.windows.ShowFitDetails(this, name, curve, settings_, fit.fit, true);
            emit pixelShown();
        },
        [](bool) {});
    one->KeepCurves();
    one->Start();
    // A new click replaces the previous single-pixel run held in pixelRun_.
    pixelRun_.reset(one);
}

std::string ForceMapWindow::CsvText() const {
    std::string text = FitCsvHeader();
    // Only fitted curves get a row, each named by its curve path.
    for (std::size_t i = 0; i < fits_.size(); ++i)
        if (fits_[i])
            text += FitCsvRow(CurvePath(static_cast<std::int64_t>(i)), settings_, *fits_[i]);
    return text;
}

namespace {
// completeBaseName drops only the last suffix: "map.001.spm" gives "map.001".
QString BaseName(const ForceMap& map) {
    return QFileInfo(QString::fromStdString(map.path)).completeBaseName();
}
}  // namespace

void ForceMapWindow::ExportPng() {
    const QImage& image = picMap->Image();
    // With no image drawn, nothing is exported.
    if (image.isNull()) return;
    const QString path = ctx_.dialogs.SaveFileName(
        this, QStringLiteral("Export Map as Picture"),
        QStringLiteral("%1 %2.png").arg(BaseName(map_), QString::fromUtf8(kKinds[shown_].tab)),
        QStringLiteral("PNG (*.png)|*.png|All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    // Whole screen pixels a map pixel: no smoothing between them.
    const int scale = std::max(1, 512 / std::max(image.width(), image.height()));
    const QImage large =
        image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!large.save(path, "PNG")) ctx_.dialogs.Message(this, kSaveError, path);
}

void ForceMapWindow::SaveCsv(const QString& title, const QString& startName,
                             const std::string& text) {
    const QString path = ctx_.dialogs.SaveFileName(
        this, title, startName, QStringLiteral("CSV (*.csv)|*.csv|All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    // The path is passed in the local file-name encoding; on failure, the returned reason is shown
    // after the path.
    const WriteStatus done = WriteFileAtomically(QFile::encodeName(path).toStdString(), text);
    if (!done)
        ctx_.dialogs.Message(this, kSaveError,
                             path + QStringLiteral(": ") + QString::fromStdString(done.reason));
}

void ForceMapWindow::ExportGrid() {
    // With no curves there is no grid to export.
    if (map_.Curves() == 0) return;
    SaveCsv(QStringLiteral("Export Map as CSV Grid"),
            QStringLiteral("%1 %2.csv").arg(BaseName(map_), QString::fromUtf8(kKinds[shown_].tab)),
            GridCsv(Values(shown_), map_.rows, map_.columns));
}

void ForceMapWindow::ExportCsv() {
    // Exports every fitted row, whichever tab is shown.
    SaveCsv(QStringLiteral("Export Fit Results"), BaseName(map_) + QStringLiteral(" fits.csv"),
            CsvText());
}

}  // namespace kaldex
