// Routes a picture box's mouse events to its active pointer tool, or to the tools a table picks.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "widgets/pointertool.h"
#include "widgets/tooltable.h"

namespace kaldex::ui {

class PictureBox;

/// Attached to one picture; does not own the tools. Without a router every event goes to the
/// active tool; with one, each event goes to the tools the router names (none: dropped).
class ToolHost : public QObject {
    Q_OBJECT
  public:
    using Router = std::function<std::vector<PointerTool*>(MouseEvent, Qt::MouseButtons)>;

    explicit ToolHost(PictureBox* picture);

    /// Deactivates the previous tool, activates this one and sets the picture's pointer shape.
    /// The tool already active: nothing happens. nullptr: no tool, arrow pointer.
    void Activate(PointerTool* tool);
    PointerTool* Active() const { return active_; }

    void SetRouter(Router router) { router_ = std::move(router); }
    /// A router from a table of rows whose action is the tool to call (nullptr: nothing); the
    /// window's flags are read at each event.
    void RouteBy(ToolTable<PointerTool*> table, std::function<unsigned()> flags);
    void ClearRouter() { router_ = nullptr; }

  private:
    void Dispatch(MouseEvent event, Qt::MouseButtons buttons, double x, double y);

    PictureBox* picture_;
    PointerTool* active_ = nullptr;
    Router router_;
};

}  // namespace kaldex::ui
