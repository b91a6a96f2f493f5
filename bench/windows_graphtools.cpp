// A rubber-band move on the composite graph: the event travels from the picture through the
// dispatch table to the line tool, which erases its band and draws the new one in invert
// mode, over an overlay of ten 512-point curves that is never redrawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "bench/syntheticoverlay.h"
#include "core/programdata.h"
#include "graph/graphdrawing.h"
#include "graph/readoutspanel.h"
#include "graph/tools/cursortool.h"
#include "graph/tools/graphdispatch.h"
#include "graph/tools/lineboxtool.h"
#include "widgets/picturebox.h"
#include "widgets/toolhost.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, {});
    QApplication::sendEvent(target, &event);
}

void BM_RubberBandMove(benchmark::State& state) {
    ProgramData data;
    FillSyntheticOverlay(data, 10, 512);
    QWidget client;
    client.resize(ui::Px(9990), ui::Px(6885));
    auto* picture = new ui::PictureBox(&client);
    picture->resize(ui::Px(7215), ui::Px(4455));
    ReadoutsPanel readouts(&client);
    GraphState graph;
    if (!DrawOverlay(*picture, data.store, true, graph.plot)) {
        state.SkipWithError("overlay not drawn");
        return;
    }

    // The Line tool.
    graph.mode.tool = GraphTool::Line;
    // Distance units: the readouts' factor is 1.
    LineBoxTool line(
        graph.mode, *picture, readouts, [](double, double) {}, [] { return 1.0; });
    CursorTool cursor(readouts);
    GraphTools tools;
    tools.lineBox = &line;
    tools.coordinates = &cursor;
    ui::ToolHost host(picture);
    host.RouteBy(GraphDispatch(tools), [&graph] { return GraphModeBits(graph.mode); });

    const QPointF anchor(40, 40);
    SendMouse(picture, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    // The free end sweeps the picture's diagonal, a long band at every step.
    const int w = picture->width() - 1, h = picture->height() - 1;
    int step = 0;
    for (auto _ : state) {
        const double t = 0.5 + 0.5 * ((step++ % 200) / 200.0);
        SendMouse(picture, QEvent::MouseMove, QPointF(w * t, h * t), Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(picture, QEvent::MouseButtonRelease, QPointF(w, h), Qt::LeftButton, Qt::NoButton);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kaldex
