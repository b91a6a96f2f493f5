// The composite graph driven with the mouse, the keys and the popup as a user drives it.
#pragma once

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "app/forceconstantdialog.h"
#include "graph/compositegraph.h"
#include "tests/windows/appfixture.h"
#include "widgets/picturebox.h"

namespace kaldex {

class GraphFixture : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        graph = hub->Graph();
        picture = Find<ui::PictureBox>(graph, "Picture1");
    }

    /// The graph's own state.
    GraphState& State() const { return graph->State(); }
    GraphFlags& Flags() const { return graph->State().flags; }
    const GraphMode& Mode() const { return graph->State().mode; }
    PlotState& Plot() const { return graph->State().plot; }

    /// The picture set to a scale whose user units are its pixels (x to the right, y upwards
    /// from the bottom row; y in tenths with tenthY), so that the pointer lands on whole values.
    void UsePixelScale(bool tenthY = false) {
        const double top = (picture->height() - 1) / (tenthY ? 10.0 : 1.0);
        graph->ReplotZoom(0, top, picture->width() - 1, 0);
    }
    /// Column col of the point tables: rows 1..ys.size() at x = x0 + row - 1, deflections ys.
    void SetColumn(int col, double x0, const std::vector<float>& ys) {
        PlotState& p = Plot();
        for (std::size_t j = 1; j <= ys.size(); ++j) {
            p.PlotX[col][j] = static_cast<float>(x0 + static_cast<double>(j) - 1);
            p.PlotY[col][j] = ys[j - 1];
        }
    }

    /// A full curve on the pixel scale whose traces fall one nm of deflection per row from
    /// 200 nm and, 20 nm lower, from 180 nm, over piezo positions 101.. (PlotYMax is 1.2 times
    /// the first deflection).
    void ShowTwoFallingTraces() {
        WriteCurve(QStringLiteral("full.001"), 128, 4);
        OpenFolders();
        SelectNames({QStringLiteral("full.001")});
        ShowChosen();
        ASSERT_TRUE(Mode().fullCurve);
        UsePixelScale();
        Plot().PlotYMax = 240;
        Plot().PlotYMin = -60;
        std::vector<float> first, second;
        for (int j = 1; j <= 128; ++j) {
            first.push_back(201.0f - static_cast<float>(j));
            second.push_back(181.0f - static_cast<float>(j));
        }
        SetColumn(1, 101, first);
        SetColumn(2, 101, second);
    }

    QPoint Pixel(double x, double y) const {
        const QPointF p = picture->ToPixel(x, y);
        return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    }
    void Press(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(picture, button, {}, Pixel(x, y));
    }
    void Move(double x, double y, Qt::MouseButtons held = Qt::LeftButton) {
        const QPointF at(Pixel(x, y));
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, held, {});
        QApplication::sendEvent(picture, &move);
    }
    void Release(double x, double y) {
        QTest::mouseRelease(picture, Qt::LeftButton, {}, Pixel(x, y));
    }
    /// Press, a move half-way, a move to the end, release there.
    void Drag(double x0, double y0, double x1, double y1) {
        Press(x0, y0);
        Move((x0 + x1) / 2, (y0 + y1) / 2);
        Move(x1, y1);
        Release(x1, y1);
    }
    /// A key as the user presses it: it goes to the control with the focus.
    void Key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != graph) target = graph;
        QTest::keyClick(target, key);
    }

    QAction* Item(const char* name) const { return Find<QAction>(graph, name); }
    QString Text(const char* label) const { return Find<QLabel>(graph, label)->text(); }
    /// Answers the force-constant dialog that is open with a constant, or Cancel.
    void AnswerForceConstant(const QString& constant) {
        ASSERT_TRUE(hub->ForceConstant()->isVisible());
        if (constant.isEmpty()) {
            Find<QPushButton>(hub->ForceConstant(), "Command2")->click();
            return;
        }
        Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText(constant);
        Find<QPushButton>(hub->ForceConstant(), "Command1")->click();
    }
    /// Clicks "Force units" and answers the dialog it opens.
    void ChooseForceUnits(const QString& constant) {
        Find<QRadioButton>(graph, "optForceUnits")->click();
        AnswerForceConstant(constant);
    }
    bool Shown(const char* name) const { return Find<QWidget>(graph, name)->isVisibleTo(picture); }

    CompositeGraph* graph = nullptr;
    ui::PictureBox* picture = nullptr;
};

}  // namespace kaldex
