/*
 * Builds the printed browse sheet by copying each shown panel's place, size, box, title and curve
 * beside the program's header, and turns a sheet into the report picture by drawing it through
 * PrintoutPicture.
 */
#include "browse/browseprintout.h"

#include "printing/imageprinter.h"

namespace kaldex {

BrowseSheet MakeBrowseSheet(const ProgramData& data,
                            const std::array<ShownPanel, kBrowsePanels>& panels) {
    BrowseSheet sheet;
    sheet.header = SheetHeaderFrom(data);
    for (int p = 0; p < kBrowsePanels; ++p) {
        const ShownPanel& shown = panels[p];
        BrowseSheetPanel& panel = sheet.panels[p];
        panel.left = shown.left;
        panel.top = shown.top;
        panel.width = shown.width;
        panel.height = shown.height;
        panel.checked = shown.checked;
        panel.title = shown.title;
        panel.curve = shown.curve;
    }
    return sheet;
}

// The sheet is taken by value, so ticking every panel that holds a curve and turning on range
// labels changes only this copy, not the caller's sheet.
QImage BrowseReportPicture(BrowseSheet sheet) {
    for (BrowseSheetPanel& panel : sheet.panels) panel.checked = panel.HoldsCurve();
    sheet.rangeLabels = true;
    return PrintoutPicture([&sheet](Printer& printer) { PrintBrowseSheet(sheet, printer); });
}

}  // namespace kaldex
