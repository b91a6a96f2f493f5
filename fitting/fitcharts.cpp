/*
 * Draws fit results into Qt charts and saves a chart view to a file. Every Show function first
 * clears the chart with ResetAxes, builds its series, adds them, sets their colours, and only then
 * makes axes and attaches each series, so an axis helper like PositionAxes must come after the
 * last addSeries. ChartPanel is the view: a rubber band zooms in, a right-button release resets
 * the zoom, and Export renders what is shown into memory as PNG, SVG or PDF before one write.
 * ExportAsked asks for the name and reports a failed write.
 */
#include "fitting/fitcharts.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "widgets/dialogs.h"

namespace kaldex {

namespace {

// Label and pattern pairs split by |; the three suffixes are the ones Export and ExportAsked
// recognise.
const QString kChartFilter =
    QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
const QString kSaveError = QStringLiteral("Sorry - Error saving file");

void ResetAxes(QChart* chart) {
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted here; the Show functions build fresh axes every time.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QValueAxis* NewAxis(QChart* chart, const QString& title, Qt::Alignment side) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.4g"));
    // addAxis hands the axis to the chart; ResetAxes frees it on the next Show call.
    chart->addAxis(axis, side);
    return axis;
}

// Piezo position across, yTitle up, every series of the chart on them.
std::pair<QValueAxis*, QValueAxis*> PositionAxes(QChart* chart, const QString& yTitle) {
    QValueAxis* x = NewAxis(chart, QStringLiteral("Piezo position (nm)"), Qt::AlignBottom);
    QValueAxis* y = NewAxis(chart, yTitle, Qt::AlignLeft);
    // Attaches only the series already in the chart, so this must run after the last addSeries.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return {x, y};
}

// A range with some room around the values, never empty.
void Fit(QValueAxis* axis, double lo, double hi) {
    // A single value or an inverted pair gets a unit span: lo = hi = 2 becomes 1.5 to 2.5, and 5%
    // room each side gives 1.45 to 2.55 before applyNiceNumbers rounds it.
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double room = 0.05 * (hi - lo);
    axis->setRange(lo - room, hi + room);
    axis->applyNiceNumbers();
}

}  // namespace

ChartPanel::ChartPanel(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    chart()->legend()->hide();
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A right-button release resets the zoom and is not passed on, so the base view's own
    // right-click handling does not run.
    if (event->button() == Qt::RightButton) {
        chart()->zoomReset();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

WriteStatus ChartPanel::Export(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The chart lays itself out from posted events: draw it as it stands now.
    QCoreApplication::sendPostedEvents();
    QBuffer buffer;
    // Every format is drawn into this buffer first; the file is written once, with all the bytes.
    buffer.open(QIODevice::WriteOnly);
    const QSize size = this->size();
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // The view box is the widget's pixel size, so the drawing keeps its on-screen coordinates.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart()->title());
        QPainter painter(&svg);
        render(&painter);
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        // Pixels to millimetres at 96 per inch: a 960-pixel-wide view gives a 254 mm page; with
        // resolution 96 and no margins, one painter unit is one view pixel.
        pdf.setPageSize(QPageSize(QSizeF(size) * 25.4 / 96.0, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(96);
        QPainter painter(&pdf);
        render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        // Twice the screen's pixels, for print.
        QImage image(size * 2, QImage::Format_ARGB32);
        // Filled white first, since a new QImage's pixels are not set.
        image.fill(Qt::white);
        {
            // The painter has to end before the image is saved, hence the inner scope.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            render(&painter, QRectF(image.rect()));
        }
        // Any suffix other than svg and pdf lands here and is written as PNG.
        image.save(&buffer, "PNG");
    }
    const QByteArray bytes = buffer.data();
    // The status tests true on success and carries a reason on failure, which ExportAsked shows.
    return WriteFileAtomically(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), bytes.size()));
}

void ChartPanel::ExportAsked(ui::Dialogs& dialogs, const QString& startName) {
    QString path =
        dialogs.SaveFileName(this, QStringLiteral("Export Plot"), startName, kChartFilter);
    // An empty name ends here without writing anything.
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A name without one of the three suffixes gets .png added: "data.csv" becomes "data.csv.png".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf"))
        path += QStringLiteral(".png");
    const WriteStatus done = Export(path);
    if (!done)
        dialogs.Message(this, kSaveError,
                        path + QStringLiteral(": ") + QString::fromStdString(done.reason));
}

void ShowResiduals(QChart* chart, const std::vector<ResidualPoint>& residuals) {
    ResetAxes(chart);
    auto* points = new QScatterSeries;
    points->setMarkerSize(4);
    points->setPen(Qt::NoPen);
    points->setColor(Qt::darkBlue);
    auto* zero = new QLineSeries;
    zero->setColor(Qt::red);
    // Limits begin at the first residual, so zero is not forced into the x range; with no
    // residuals all four stay 0.
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    if (!residuals.empty()) {
        xlo = xhi = residuals.front().positionNm;
        ylo = yhi = residuals.front().residualNn;
    }
    for (const ResidualPoint& r : residuals) {
        points->append(r.positionNm, r.residualNn);
        xlo = std::min(xlo, r.positionNm);
        xhi = std::max(xhi, r.positionNm);
        ylo = std::min(ylo, r.residualNn);
        yhi = std::max(yhi, r.residualNn);
    }
    // The zero line spans exactly the residuals' position range.
    zero->append(xlo, 0);
    zero->append(xhi, 0);
    chart->addSeries(zero);
    chart->addSeries(points);
    const auto [x, y] = PositionAxes(chart, QStringLiteral("Residual (nN)"));
    Fit(x, xlo, xhi);
    // Symmetric about zero: residuals from -0.2 to 0.5 give -0.5 to 0.5 before Fit's room, so zero
    // sits at mid-height.
    const double half = std::max(std::abs(ylo), std::abs(yhi));
    Fit(y, -half, half);
}

void ShowCurveAndFit(QChart* chart, const ForceCurve& curve, const FitSettings& settings,
                     const FitResult& result) {
    ResetAxes(chart);
    const std::vector<float>& trace =
        result.trace == FitTrace::Retraction ? curve.retract : curve.extend;
    // Points past the shorter of trace and positions are not drawn.
    const std::size_t n = std::min(trace.size(), curve.positions.size());
    const double scale = DeflectionScale(curve, result);
    auto* data = new QLineSeries;
    auto* fitted = new QLineSeries;
    // The limits start inverted, so the first finite point sets them.
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    const auto extend = [&](double x, double y) {
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
    };
    for (std::size_t j = 0; j < n; ++j) {
        const double x = curve.positions[j], y = scale * trace[j];
        // A point with a non-finite x or y is left out of both the series and the limits.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        data->append(x, y);
        extend(x, y);
        // The fitted line has a point only where FittedDeflectionNm gives a value, at the same x
        // as the data.
        if (const auto f = FittedDeflectionNm(result, settings.geometry, x)) fitted->append(x, *f);
    }
    chart->addSeries(data);
    chart->addSeries(fitted);
    // After adding: the chart's theme colours a series as it is added.
    data->setColor(Qt::black);
    fitted->setColor(Qt::red);
    auto* contact = new QScatterSeries;
    contact->setMarkerShape(QScatterSeries::MarkerShapeStar);
    contact->setMarkerSize(14);
    contact->setColor(Qt::blue);
    contact->setBorderColor(Qt::blue);
    // The star is drawn only when the fit has both a contact point and a baseline.
    if (result.contactPointNm && result.baseline) {
        // The baseline is the fit's, at its own position; the star goes where the data is drawn.
        const double x0 = *result.contactPointNm;
        contact->append(PlottedPositionNm(result, x0),
                        result.baseline->offsetNm + result.baseline->tilt * x0);
    }
    chart->addSeries(contact);
    // Set again after adding, as with the other series, since adding lets the theme colour it.
    contact->setColor(Qt::blue);
    contact->setBorderColor(Qt::blue);
    const auto [x, y] = PositionAxes(chart, QStringLiteral("Deflection (nm)"));
    // With no finite point xlo is still above xhi; all four become 0, which Fit widens to -0.5 to
    // 0.5.
    if (xlo > xhi) xlo = xhi = ylo = yhi = 0;
    Fit(x, xlo, xhi);
    Fit(y, ylo, yhi);
}

void ShowDepthProfile(QChart* chart, const std::vector<DepthPoint>& profile) {
    ResetAxes(chart);
    chart->setTitle(QStringLiteral("Modulus against depth"));
    double most = 0;
    for (const DepthPoint& p : profile)
        if (p.youngsModulusPa) most = std::max(most, *p.youngsModulusPa);
    // The metric scale follows the largest modulus, or 1 when none is positive.
    const MetricScale scale = MetricScaleFor(most > 0 ? most : 1);
    auto* line = new QLineSeries;
    auto* points = new QScatterSeries;
    points->setMarkerSize(7);
    double xhi = 0, yhi = 0;
    for (const DepthPoint& p : profile) {
        // Depths without a modulus are skipped in line and markers alike, so the line joins the
        // points either side of the gap.
        if (!p.youngsModulusPa) continue;
        const double y = *p.youngsModulusPa / scale.factor;
        line->append(p.depthNm, y);
        points->append(p.depthNm, y);
        xhi = std::max(xhi, p.depthNm);
        yhi = std::max(yhi, y);
    }
    chart->addSeries(line);
    chart->addSeries(points);
    line->setColor(Qt::darkBlue);
    points->setColor(Qt::darkBlue);
    QValueAxis* x = NewAxis(chart, QStringLiteral("Indentation (nm)"), Qt::AlignBottom);
    QValueAxis* y = NewAxis(
        chart, QStringLiteral("E (%1Pa)").arg(QString::fromStdString(scale.prefix)), Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // From zero depth and zero modulus: a flat profile reads flat.
    for (const auto& [axis, hi] : {std::pair{x, xhi}, std::pair{y, yhi}}) {
        // A highest value of 40 gives 0 to 44 before nice numbers; no points give 0 to 1.
        axis->setRange(0, hi > 0 ? 1.1 * hi : 1);
        axis->applyNiceNumbers();
    }
}

void ShowHistogram(QChart* chart, const std::vector<double>& values, const QString& quantity,
                   const QString& unit, HistogramAxis axis, const std::vector<double>& flagged) {
    ResetAxes(chart);
    const auto shown = [&](const std::vector<double>& from) {
        std::vector<double> out;
        for (double v : from)
            if (std::isfinite(v) && (!axis.logarithmic || v > 0)) out.push_back(v);
        return out;
    };
    std::vector<double> clear = shown(values), doubtful = shown(flagged);
    // Both sets share the bins and the axis, so the flagged stack on the others.
    std::vector<double> sorted = clear;
    sorted.insert(sorted.end(), doubtful.begin(), doubtful.end());
    // Sorted so that front and back are the least and largest values of both sets together.
    std::sort(sorted.begin(), sorted.end());
    // Bins and ticks on round values of one unit: for a logarithmic axis the unit whose
    // power of ten below the least value is at least 1, so no tick needs a fraction or an
    // exponent; for a linear one the unit of the largest value.
    double lowDecade = 0, highDecade = 0;
    if (axis.logarithmic && !sorted.empty()) {
        // Values from 0.03 to 250 give lowDecade -2 and highDecade 3; a single value of 5 gives 0
        // and 1, since highDecade stays at least one decade up.
        lowDecade = std::floor(std::log10(sorted.front()));
        highDecade = std::max(lowDecade + 1, std::ceil(std::log10(sorted.back())));
    }
    MetricScale scale;
    // On a logarithmic axis the scale comes from 10^lowDecade, on a linear one from the larger
    // magnitude at either end.
    if (axis.prefixed && !sorted.empty())
        scale = MetricScaleFor(axis.logarithmic
                                   ? std::pow(10.0, lowDecade)
                                   : std::max(std::abs(sorted.front()), std::abs(sorted.back())));
    const auto binned = [&](std::vector<double> v) {
        // Bins are built in scaled units, and on a logarithmic axis in their log10, so there each
        // bin covers an equal ratio.
        for (double& x : v) x = axis.logarithmic ? std::log10(x / scale.factor) : x / scale.factor;
        return v;
    };
    // The bins are laid out from both sets together; CountsOf then counts each set in those same
    // bins.
    const Histogram h = HistogramOf(binned(sorted));
    const std::vector<int> clearCounts = h.CountsOf(binned(clear));
    const std::vector<int> doubtfulCounts = h.CountsOf(binned(doubtful));
    // Turns a bin edge back into axis units: 10^at on a logarithmic axis.
    const auto edge = [&](double at) { return axis.logarithmic ? std::pow(10.0, at) : at; };

    // Each set's bars as an outline from a floor, each bar a step up and down to the floor:
    // the values' bars from zero, the flagged ones from the top of those.
    auto* outline = new QLineSeries;
    auto* floor = new QLineSeries;
    auto* stacked = new QLineSeries;
    int most = 0;
    for (std::size_t b = 0; b < h.counts.size(); ++b) {
        const double left = edge(h.low + h.width * static_cast<double>(b));
        const double right = edge(h.low + h.width * static_cast<double>(b + 1));
        // top stacks the flagged count on the values' count; most, the highest stack, sizes the y
        // axis.
        const int c = clearCounts[b], top = c + doubtfulCounts[b];
        most = std::max(most, top);
        for (const auto& [series, lo, hi] :
             {std::tuple{floor, 0, 0}, std::tuple{outline, 0, c}, std::tuple{stacked, c, top}}) {
            // Four points per bar, up at the left edge and down at the right: a bin with 3 values
            // and 2 flagged gives outline 0 to 3 and stacked 3 to 5.
            series->append(left, lo);
            series->append(left, hi);
            series->append(right, hi);
            series->append(right, lo);
        }
    }
    auto* bars = new QAreaSeries(outline, floor);
    // The flagged bars' floor is the values' outline, kept apart from it.
    auto* stackFloor = new QLineSeries;
    // A copy of the outline's points, so the flagged area fills down to the top of each values'
    // bar.
    stackFloor->append(outline->points());
    auto* flaggedBars = new QAreaSeries(stacked, stackFloor);
    flaggedBars->setName(QStringLiteral("flagged"));
    chart->addSeries(bars);
    chart->addSeries(flaggedBars);
    bars->setColor(QColor(70, 130, 180));
    bars->setBorderColor(Qt::black);
    flaggedBars->setColor(QColor(190, 190, 190));
    flaggedBars->setBorderColor(Qt::black);
    const int flaggedCount = static_cast<int>(doubtful.size());
    QLegend* legend = chart->legend();
    // The legend shows only when something is flagged, and then only for the flagged bars, since
    // the values' marker is hidden.
    legend->setVisible(flaggedCount > 0);
    legend->setAlignment(Qt::AlignTop);
    for (QLegendMarker* marker : legend->markers(bars)) marker->setVisible(false);

    const QString title =
        QStringLiteral("%1 (%2%3)").arg(quantity, QString::fromStdString(scale.prefix), unit);
    QAbstractAxis* x = nullptr;
    if (axis.logarithmic) {
        auto* log = new QLogValueAxis;
        log->setTitleText(title);
        log->setBase(10);
        log->setMinorTickCount(-1);
        if (sorted.empty()) {
            log->setRange(1, 10);
        } else {
            const double shift = std::log10(scale.factor);
            // Decade to decade in scaled units: 10^lowDecade divided by the factor up to
            // 10^highDecade divided by it.
            log->setRange(std::pow(10.0, lowDecade - shift), std::pow(10.0, highDecade - shift));
        }
        // Whole-number labels when the axis starts at 1 or above, otherwise %g so fractions show.
        log->setLabelFormat(log->min() >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%g"));
        chart->addAxis(log, Qt::AlignBottom);
        x = log;
    } else {
        QValueAxis* linear = NewAxis(chart, title, Qt::AlignBottom);
        linear->setLabelFormat(QStringLiteral("%g"));
        if (h.counts.empty()) {
            Fit(linear, 0, 1);
        } else {
            // The axis spans exactly the bins, from the first one's left edge to the last one's
            // right edge, with ticks anchored at 0.
            const double lo = h.low, hi = h.low + h.width * static_cast<double>(h.counts.size());
            linear->setRange(lo, hi);
            linear->setTickType(QValueAxis::TicksDynamic);
            linear->setTickAnchor(0);
            linear->setTickInterval(RoundStep(hi - lo, 5));
        }
        x = linear;
    }
    QValueAxis* y = NewAxis(chart, QStringLiteral("Files"), Qt::AlignLeft);
    y->setLabelFormat(QStringLiteral("%d"));
    for (QAreaSeries* series : {bars, flaggedBars}) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // Whole numbers of files: at most about five ticks.
    const int step = std::max(1, (most + 4) / 5);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    // most 12 gives step 3 and range 0 to 15; most 4 gives step 1 and 0 to 5; no bars give 0 to 1,
    // so the top is always one step above the highest bar.
    y->setRange(0, step * (most / step + 1));
    // The title counts the unflagged values shown, with the flagged ones reported apart.
    QString count = QStringLiteral("%1 files").arg(static_cast<int>(clear.size()));
    if (flaggedCount > 0) count += QStringLiteral(", %1 flagged").arg(flaggedCount);
    chart->setTitle(QStringLiteral("%1 (%2)").arg(quantity, count));
}

}  // namespace kaldex
