// The browse printout and the browse report picture, from the program data and what the
// browse window's panels show.
#pragma once

#include <QImage>
#include <array>
#include <string>

#include "core/panelplot.h"
#include "core/programdata.h"
#include "printing/browsesheet.h"

namespace kaldex {

/// One panel as the window shows it: its picture's place and size in twips, its box and title,
/// and the curve it holds (both traces and the ranges it was drawn with; no points when it
/// holds no curve of the page).
struct ShownPanel {
    int left = 0, top = 0, width = 0, height = 0;
    bool checked = false;
    std::string title;
    PanelCurve curve;
};

/// The browse sheet of the page as the panels show it, with the program's date, folder and
/// comment.
BrowseSheet MakeBrowseSheet(const ProgramData& data,
                            const std::array<ShownPanel, kBrowsePanels>& panels);

/// The picture of a browse report: the sheet's drawing at screen size with every panel that
/// holds a curve drawn, its title above it and its ranges below it.
QImage BrowseReportPicture(BrowseSheet sheet);

}  // namespace kaldex
