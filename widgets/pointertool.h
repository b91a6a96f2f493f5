// A mouse tool on a picture box: it receives the picture's mouse events while it is active.
#pragma once

#include <Qt>

namespace kaldex::ui {

/// One mouse tool of a picture (cursor, line, box, zoom, ...). A ToolHost hands it the
/// picture's press, move and release events in user coordinates while it is active. For a
/// press or release `buttons` is the button that changed; for a move, the buttons held.
class PointerTool {
  public:
    virtual ~PointerTool() = default;

    virtual void Press(Qt::MouseButtons buttons, double x, double y) = 0;
    virtual void Move(Qt::MouseButtons buttons, double x, double y) = 0;
    virtual void Release(Qt::MouseButtons buttons, double x, double y) = 0;

    /// Called when the tool becomes the active one, after the previous tool's Deactivate.
    virtual void Activate() {}
    /// Called when another tool (or none) becomes active; a tool erases what it shows here.
    virtual void Deactivate() {}

    /// The picture's pointer shape while this tool is active.
    virtual Qt::CursorShape Shape() const { return Qt::ArrowCursor; }
};

}  // namespace kaldex::ui
