#include "fitting/fitview.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fitreport.h"
#include "fitting/fitcharts.h"
#include "widgets/controls.h"

namespace kaldex {

QString FixedText(const std::optional<double>& v, const char* unit) {
    if (!v || !std::isfinite(*v)) return {};
    return QString::number(*v, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(unit);
}

QString ModelText(const FitSettings& s) {
    const ContactGeometry& g = s.geometry;
    const QString size = g.UsesRadius() ? QStringLiteral("R %1 nm").arg(g.radiusNm)
                                        : QStringLiteral("half angle %1\u00b0").arg(g.halfAngleDeg);
    return QStringLiteral("%1, %2, Poisson's ratio %3")
        .arg(QString::fromLatin1(ModelName(g.model)), size)
        .arg(g.poisson);
}

FitView::FitView(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("frmFitView"));
    setWindowTitle(QStringLiteral("Curve Fit"));
    auto* form = new QFormLayout;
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

    chtResiduals = ui::Named(new ChartPanel(this), "chtResiduals");
    chtResiduals->chart()->setTitle(QStringLiteral("Residuals of the fit"));
    chtResiduals->setMinimumSize(420, 220);
    cmdExport = ui::Named(new QPushButton(QStringLiteral("Export Plot..."), this), "cmdExport");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(chtResiduals, 1);
    all->addLayout(buttons);
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        chtResiduals->ExportAsked(ctx_.dialogs, name_ + QStringLiteral(" residuals.png"));
    });
}

void FitView::ShowFit(const std::string& name, const ForceCurve& curve, const FitSettings& s,
                      const FitResult& r) {
    name_ = QString::fromStdString(name);
    lblCurve->setText(QFileInfo(name_).fileName());
    lblCurve->setToolTip(name_);
    lblModel->setText(ModelText(s));
    lblModulus->setText(QString::fromStdString(MetricText(r.youngsModulusPa, "Pa")));
    lblContactPoint->setText(FixedText(r.contactPointNm, "nm"));
    lblIndentation->setText(FixedText(r.maxIndentationNm, "nm"));
    lblMaxForce->setText(FixedText(r.maxForceNn, "nN"));
    lblRms->setText(FixedText(r.rmsResidualNn, "nN"));
    lblPullOff->setText(FixedText(r.pullOffForceNn, "nN"));
    lblAdhesion->setText(FixedText(r.adhesionWorkAj, "aJ"));
    QString spring;
    if (r.springConstant)
        spring = QStringLiteral("%1 N/m (%2)")
                     .arg(*r.springConstant)
                     .arg(r.springSource == CalibrationSource::File ? QStringLiteral("the file's")
                                                                    : QStringLiteral("entered"));
    lblSpring->setText(spring);
    lblFitStatus->setText(QString::fromLatin1(StatusText(r.status)));
    ShowResiduals(chtResiduals->chart(), FitResiduals(curve, s, r));
}

}  // namespace kaldex
