/*
 * Connects the picture's three mouse signals to Dispatch. Dispatch hands each event to the tools
 * the router returns or, with no router, to the active tool. Activate swaps the active tool,
 * calling the old tool's Deactivate before the new tool's Activate.
 */
#include "widgets/toolhost.h"

#include "widgets/picturebox.h"

namespace kaldex::ui {

ToolHost::ToolHost(PictureBox* picture) : QObject(picture), picture_(picture) {
    connect(picture, &PictureBox::MouseDown, this, [this](Qt::MouseButtons b, double x, double y) {
        Dispatch(MouseEvent::Press, b, x, y);
    });
    connect(picture, &PictureBox::MouseMove, this, [this](Qt::MouseButtons b, double x, double y) {
        Dispatch(MouseEvent::Move, b, x, y);
    });
    connect(picture, &PictureBox::MouseUp, this, [this](Qt::MouseButtons b, double x, double y) {
        Dispatch(MouseEvent::Release, b, x, y);
    });
}

void ToolHost::Activate(PointerTool* tool) {
    if (tool == active_) return;
    if (active_) active_->Deactivate();
    active_ = tool;
    // The pointer shape is set before the new tool's Activate runs.
    picture_->setCursor(tool ? tool->Shape() : Qt::ArrowCursor);
    if (tool) tool->Activate();
}

void ToolHost::RouteBy(ToolTable<PointerTool*> table, std::function<unsigned()> flags) {
    // The table is moved into the closure. The flags function is called at every event, so a
    // change of window state takes effect at the next event.
    router_ = [table = std::move(table), flags = std::move(flags)](MouseEvent event,
                                                                   Qt::MouseButtons buttons) {
        return table.Pick(event, buttons, flags());
    };
}

void ToolHost::Dispatch(MouseEvent event, Qt::MouseButtons buttons, double x, double y) {
    std::vector<PointerTool*> tools;
    // With a router the active tool is not called unless listed. An empty list drops the event,
    // and null entries are skipped below.
    if (router_)
        tools = router_(event, buttons);
    else if (active_)
        tools.push_back(active_);
    for (PointerTool* tool : tools) {
        if (!tool) continue;
        switch (event) {
            case MouseEvent::Press:
                tool->Press(buttons, x, y);
                break;
            case MouseEvent::Move:
                tool->Move(buttons, x, y);
                break;
            case MouseEvent::Release:
                tool->Release(buttons, x, y);
                break;
        }
    }
}

}  // namespace kaldex::ui
