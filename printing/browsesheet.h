// The browse printout: the header, the six panel frames in the window's arrangement with the
// curves of the checked panels, and a legend of the two reference lines.
#pragma once

#include <array>
#include <string>

#include "core/panelplot.h"
#include "printing/printer.h"
#include "printing/sheetheader.h"

namespace kaldex {

struct BrowseSheetPanel {
    /// The panel's picture on screen, twips.
    double left = 0, top = 0, width = 0, height = 0;
    bool checked = false;
    std::string title;
    /// Both traces and the panel's ranges; no points when the panel holds no curve.
    PanelCurve curve;

    bool HoldsCurve() const { return !curve.x.empty(); }
    /// Checked and holding a curve: its title is listed and its curve drawn.
    bool Printed() const { return checked && HoldsCurve(); }
};

/// The browse page as the browse window shows it when the print is asked for. header.files is
/// filled by PrintBrowseSheet from the printed panels' titles.
struct BrowseSheet {
    SheetHeader header;
    std::array<BrowseSheetPanel, kBrowsePanels> panels;
    /// Each drawn panel's x and y ranges in two lines below its frame (the report's picture;
    /// the printed sheet has none).
    bool rangeLabels = false;
};

/// Lays the sheet out on one page from the printer's current position and ends the document.
/// A checked panel without a curve prints its frame only. False once the printer fails: what
/// follows is left out and the document is ended with what was drawn.
bool PrintBrowseSheet(const BrowseSheet& sheet, Printer& printer);

}  // namespace kaldex
