#include "fitting/fitcharts.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "widgets/dialogs.h"

namespace kaldex {

namespace {

const QString kChartFilter =
    QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
const QString kSaveError = QStringLiteral("Sorry - Error saving file");

void ResetAxes(QChart* chart) {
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
    chart->addAxis(axis, side);
    return axis;
}

// A range with some room around the values, never empty.
void Fit(QValueAxis* axis, double lo, double hi) {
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
    buffer.open(QIODevice::WriteOnly);
    const QSize size = this->size();
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart()->title());
        QPainter painter(&svg);
        render(&painter);
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QSizeF(size) * 25.4 / 96.0, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(96);
        QPainter painter(&pdf);
        render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        // Twice the screen's pixels, for print.
        QImage image(size * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            render(&painter, QRectF(image.rect()));
        }
        image.save(&buffer, "PNG");
    }
    const QByteArray bytes = buffer.data();
    return WriteFileAtomically(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), bytes.size()));
}

void ChartPanel::ExportAsked(ui::Dialogs& dialogs, const QString& startName) {
    QString path =
        dialogs.SaveFileName(this, QStringLiteral("Export Plot"), startName, kChartFilter);
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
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
    zero->append(xlo, 0);
    zero->append(xhi, 0);
    chart->addSeries(zero);
    chart->addSeries(points);
    QValueAxis* x = NewAxis(chart, QStringLiteral("Piezo position (nm)"), Qt::AlignBottom);
    QValueAxis* y = NewAxis(chart, QStringLiteral("Residual (nN)"), Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    Fit(x, xlo, xhi);
    const double half = std::max(std::abs(ylo), std::abs(yhi));
    Fit(y, -half, half);
}

void ShowHistogram(QChart* chart, const std::vector<double>& values, const QString& quantity,
                   const QString& unit) {
    ResetAxes(chart);
    std::vector<double> sorted;
    for (double v : values)
        if (std::isfinite(v)) sorted.push_back(v);
    std::sort(sorted.begin(), sorted.end());
    // Scaled by the largest value, so no tick label needs an exponent.
    const MetricScale scale = MetricScaleFor(
        sorted.empty() ? 0 : std::max(std::abs(sorted.front()), std::abs(sorted.back())));
    for (double& v : sorted) v /= scale.factor;
    const Histogram h = HistogramOf(sorted);

    // The bars' outline, each bar a step up and down to zero.
    auto* outline = new QLineSeries;
    auto* floor = new QLineSeries;
    int most = 0;
    for (std::size_t b = 0; b < h.counts.size(); ++b) {
        const double left = h.low + h.width * static_cast<double>(b), right = left + h.width;
        const int c = h.counts[b];
        most = std::max(most, c);
        outline->append(left, 0);
        outline->append(left, c);
        outline->append(right, c);
        outline->append(right, 0);
        floor->append(left, 0);
        floor->append(left, 0);
        floor->append(right, 0);
        floor->append(right, 0);
    }
    auto* bars = new QAreaSeries(outline, floor);
    bars->setColor(QColor(70, 130, 180));
    bars->setBorderColor(Qt::black);
    chart->addSeries(bars);
    const QString prefix = QString::fromStdString(scale.prefix);
    QValueAxis* x =
        NewAxis(chart, QStringLiteral("%1 (%2%3)").arg(quantity, prefix, unit), Qt::AlignBottom);
    QValueAxis* y = NewAxis(chart, QStringLiteral("Files"), Qt::AlignLeft);
    y->setLabelFormat(QStringLiteral("%d"));
    bars->attachAxis(x);
    bars->attachAxis(y);
    if (h.counts.empty()) {
        Fit(x, 0, 1);
    } else {
        x->setRange(h.low, h.low + h.width * static_cast<double>(h.counts.size()));
    }
    // Whole numbers of files: at most about five ticks.
    const int step = std::max(1, (most + 4) / 5);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    y->setRange(0, step * (most / step + 1));
    chart->setTitle(QStringLiteral("%1 (%2 files)").arg(quantity).arg(h.Total()));
}

}  // namespace kaldex
