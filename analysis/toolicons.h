// Pictures of the analysis window's tool icons.
#pragma once

#include <QPixmap>

namespace kaldex {

/// The tools in tool bar order.
enum class AnalysisToolKind {
    Cursor,
    Coordinates,
    HorizontalBaseline,
    VerticalBaseline,
    Tangent,
    Zoom
};

/// A square picture of the tool's icon, side pixels wide.
QPixmap ToolIconPicture(AnalysisToolKind tool, int side);

}  // namespace kaldex
