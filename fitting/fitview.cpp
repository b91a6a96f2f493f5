/*
 * Builds a window whose selectable readouts sit in a form beside the modulus-against-depth chart,
 * with the curve and residual charts below, all inside a scroll area. FitView is built once, then
 * ShowFit fills every readout and chart from one fit and grows the window when the new texts need
 * more room. sizeHint reports what the inner content wants, so the first size and later growth
 * follow the readouts and charts, not the scroll area. The free helpers format values for the
 * readouts and place a window within a screen's free area.
 */
#include "fitting/fitview.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/fitreport.h"
#include "fitting/fitcharts.h"
#include "widgets/controls.h"
#include "widgets/resizer.h"

namespace kaldex {

// Gives empty text for no value and for NaN or infinity; 20.034 with "nm" gives "20.03 nm".
QString FixedText(const std::optional<double>& v, const char* unit) {
    if (!v || !std::isfinite(*v)) return {};
    return QString::number(*v, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(unit);
}

// CalibrationSource::None falls out of the switch and gives empty text.
QString SpringSourceText(CalibrationSource source) {
    switch (source) {
        case CalibrationSource::File:
            return QStringLiteral("the file's");
        case CalibrationSource::Given:
            return QStringLiteral("entered for every file");
        case CalibrationSource::Default:
            return QStringLiteral("entered, the file has none");
        case CalibrationSource::None:
            break;
    }
    return {};
}

// The screen is the one holding at, else the window's own, else the primary; with none found, the
// window keeps the place show gave it.
void ShowOnScreen(QWidget* window, std::optional<QPoint> at) {
    // Shown first: its layout settles its size.
    window->show();
    QScreen* screen = at ? QGuiApplication::screenAt(*at) : nullptr;
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The frame's extra width and height go to FitToArea so the title bar and borders stay on
        // screen too.
        const QSize frame = window->frameGeometry().size() - window->size();
        const QRect fit = ui::Resizer::FitToArea(QRect(at.value_or(window->pos()), window->size()),
                                                 true, screen->availableGeometry(), frame);
        window->resize(fit.size());
        window->move(fit.topLeft());
    }
    window->raise();
}

// Radius or half angle is chosen by UsesRadius; a radius geometry of 20 nm with ratio 0.5 gives
// "<model name>, R 20 nm, Poisson's ratio 0.5".
QString ModelText(const FitSettings& s) {
    const ContactGeometry& g = s.geometry;
    const QString size = g.UsesRadius() ? QStringLiteral("R %1 nm").arg(g.radiusNm)
                                        : QStringLiteral("half angle %1\u00b0").arg(g.halfAngleDeg);
    return QStringLiteral("%1, %2, Poisson's ratio %3")
        .arg(QString::fromLatin1(ModelName(g.model)), size)
        .arg(g.poisson);
}

// Qt::Window makes the view a top-level window even when it has a parent.
FitView::FitView(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("frmFitView"));
    setWindowTitle(QStringLiteral("Curve Fit"));
    auto* form = new QFormLayout;
    // Each call names a label, makes it selectable and appends a form row, so the call order below
    // is the order on screen.
    const auto readout = [&](QLabel*& label, const char* name, const QString& caption) {
        label = ui::NewLabel(this, QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    };
    readout(lblCurve, "lblCurve", QStringLiteral("Curve:"));
    readout(lblModel, "lblModel", QStringLiteral("Model:"));
    readout(lblModulus, "lblModulus", QStringLiteral("Young's modulus:"));
    readout(lblContactPoint, "lblContactPoint", QStringLiteral("Contact point:"));
    readout(lblIndentation, "lblIndentation", QStringLiteral("Max indentation:"));
    readout(lblMaxForce, "lblMaxForce", QStringLiteral("Max force:"));
    readout(lblRms, "lblRms", QStringLiteral("RMS residual:"));
    readout(lblPullOff, "lblPullOff", QStringLiteral("Pull-off force:"));
    readout(lblAdhesion, "lblAdhesion", QStringLiteral("Work of adhesion:"));
    readout(lblSpring, "lblSpring", QStringLiteral("Spring constant:"));
    readout(lblFitStatus, "lblFitStatus", QStringLiteral("Status:"));
    readout(lblFlags, "lblFlags", QStringLiteral("Flags:"));
    // The long readouts wrap rather than widen the window.
    lblFlags->setWordWrap(true);
    lblRms->setWordWrap(true);

    chtCurve = ui::Named(new ChartPanel(this), "chtCurve");
    chtCurve->chart()->setTitle(QStringLiteral("Curve and fit"));
    chtCurve->setMinimumSize(420, 280);
    // Stays hidden until ShowFit is called with withCurve.
    chtCurve->hide();
    chtResiduals = ui::Named(new ChartPanel(this), "chtResiduals");
    chtResiduals->chart()->setTitle(QStringLiteral("Residuals of the fit"));
    chtResiduals->setMinimumSize(420, 220);
    chtDepth = ui::Named(new ChartPanel(this), "chtDepth");
    chtDepth->setMinimumSize(260, 200);
    cmdExport = ui::Named(new QPushButton(QStringLiteral("Export Plot..."), this), "cmdExport");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    // E(delta) beside the readouts, where the form leaves room.
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(chtDepth, 1);
    content_ = new QWidget;
    auto* all = new QVBoxLayout(content_);
    all->addLayout(top);
    all->addWidget(chtCurve, 2);
    all->addWidget(chtResiduals, 1);
    all->addLayout(buttons);
    auto* scroll = ui::Named(new QScrollArea(this), "scrFitView");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Without this the window would start at the scroll area's small hint.
    resize(content_->sizeHint());
    // The suggested file name comes from name_ as the last ShowFit set it.
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        chtResiduals->ExportAsked(ctx_.dialogs, name_ + QStringLiteral(" residuals.png"));
    });
}

// content_ is null only before the constructor creates it; after that the hint is the larger of
// the content's hint and minimum, made taller when wrapped labels need more height at that width.
QSize FitView::sizeHint() const {
    if (!content_) return QWidget::sizeHint();
    QLayout* inner = content_->layout();
    const QSize wanted = inner->totalSizeHint().expandedTo(inner->totalMinimumSize());
    return inner->hasHeightForWidth()
               ? QSize(wanted.width(),
                       std::max(wanted.height(), inner->totalHeightForWidth(wanted.width())))
               : wanted;
}

void FitView::ShowFit(const std::string& name, const ForceCurve& curve, const FitSettings& s,
                      const FitResult& r, bool withCurve) {
    // The full name is kept for the export's file name and tooltip; the label shows only the file
    // part.
    name_ = QString::fromStdString(name);
    lblCurve->setText(QFileInfo(name_).fileName());
    lblCurve->setToolTip(name_);
    lblModel->setText(ModelText(s));
    lblModulus->setText(
        QString::fromStdString(MetricErrorText(r.youngsModulusPa, r.youngsModulusSePa, "Pa")));
    lblContactPoint->setText(
        QString::fromStdString(FixedErrorText(r.contactPointNm, r.contactPointSeNm, "nm")));
    lblIndentation->setText(FixedText(r.maxIndentationNm, "nm"));
    lblMaxForce->setText(FixedText(r.maxForceNn, "nN"));
    // In nN of force, as the residual plot; the deflection's nm beside it.
    QString rms;
    // Both values give nN with nm beside it; only nm gives nm alone; otherwise the readout is
    // emptied.
    if (r.rmsResidualNn && r.rmsResidualNm)
        rms = QStringLiteral("%1 nN (%2 nm of deflection), over the points in contact")
                  .arg(QString::fromStdString(SignificantText(r.rmsResidualNn)),
                       QString::fromStdString(SignificantText(r.rmsResidualNm)));
    else if (r.rmsResidualNm)
        rms = QStringLiteral("%1 nm of deflection")
                  .arg(QString::fromStdString(SignificantText(r.rmsResidualNm)));
    lblRms->setText(rms);
    // Cell-scale adhesion reads in hundredths: three significant digits.
    const auto significant = [](const std::optional<double>& v, const char* unit) {
        return v ? QString::fromStdString(SignificantText(v)) + QLatin1Char(' ') +
                       QString::fromUtf8(unit)
                 : QString();
    };
    lblPullOff->setText(significant(r.pullOffForceNn, "nN"));
    lblAdhesion->setText(significant(r.adhesionWorkAj, "aJ"));
    QString spring;
    // Without a spring constant the readout is emptied rather than left showing the previous
    // fit's.
    if (r.springConstant)
        spring = QStringLiteral("%1 N/m (%2)")
                     .arg(*r.springConstant)
                     .arg(SpringSourceText(r.springSource));
    lblSpring->setText(spring);
    lblFitStatus->setText(QString::fromLatin1(StatusText(r.status)));
    QStringList flags;
    for (const std::string& sentence : FlagSentences(r.flags))
        flags << QString::fromStdString(sentence);
    // Each flag sentence goes on its own line; no flags reads "none".
    lblFlags->setText(flags.isEmpty() ? QStringLiteral("none") : flags.join(QLatin1Char('\n')));
    chtCurve->setVisible(withCurve);
    if (withCurve) ShowCurveAndFit(chtCurve->chart(), curve, s, r);
    // Residuals and the depth profile are always redrawn; the curve chart only when it is shown.
    ShowResiduals(chtResiduals->chart(), FitResiduals(curve, s, r));
    ShowDepthProfile(chtDepth->chart(), ModulusAgainstDepth(curve, s, r));
    // Wrapped readouts (a flag's sentence) may need more height than the last fit's.
    // The scroll area asks for little room of its own: the window takes what its readouts and
    // charts want, and the screen's edge, not the scroll area, is what may cut it.
    QLayout* inner = content_->layout();
    // Activating first makes the hints reflect the texts just set.
    inner->activate();
    const QSize hint = inner->totalSizeHint();
    const int w = std::max(width(), hint.width());
    const int needed = inner->hasHeightForWidth() ? inner->totalHeightForWidth(w) : hint.height();
    // The window only grows: at 500 wide and 600 tall, with a hint 460 wide and 700 needed, it
    // becomes 500 by 700; it never shrinks for a shorter fit.
    if (w > width() || needed > height()) resize(w, std::max(height(), needed));
}

}  // namespace kaldex
