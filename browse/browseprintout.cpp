#include "browse/browseprintout.h"

#include <QPainter>
#include <algorithm>

#include "widgets/picturebox.h"

namespace kaldex {

namespace {

/// Entry p of a browse state vector, or the fallback when the vector does not reach it.
double PanelValue(const std::vector<double>& values, int p, double fallback) {
    return p < static_cast<int>(values.size()) ? values[p] : fallback;
}

}  // namespace

BrowseSheet MakeBrowseSheet(const ProgramData& data,
                            const std::array<ShownPanel, kBrowsePanels>& panels) {
    BrowseSheet sheet;
    sheet.header = SheetHeaderFrom(data);
    const CurveGrid& page = data.store.BrowseTable;
    const BrowseState& b = data.browse;
    for (int p = 0; p < kBrowsePanels; ++p) {
        const ShownPanel& shown = panels[p];
        BrowseSheetPanel& panel = sheet.panels[p];
        panel.left = shown.left;
        panel.top = shown.top;
        panel.width = shown.width;
        panel.height = shown.height;
        panel.checked = shown.checked;
        panel.title = shown.title;
        if (!shown.holdsCurve || p >= page.ColumnCount()) continue;
        if (!ReadPanelCurve(page, p, TwoTraceCount(page, p), panel.curve)) {
            panel.curve = {};
            continue;
        }
        // The ranges the panel was drawn with.
        PanelRanges& r = panel.curve.ranges;
        r.minX = PanelValue(b.PanelMinX, p, r.minX);
        r.maxX = PanelValue(b.PanelMaxX, p, r.maxX);
        r.maxY = PanelValue(b.PanelMaxY, p, r.maxY);
        r.minY = PanelValue(b.PanelMinY, p, r.minY);
        r.zeroLevel = static_cast<float>(PanelValue(b.PanelZeroLevel, p, r.zeroLevel));
    }
    return sheet;
}

QImage PanelsImage(const std::array<const ui::PictureBox*, kBrowsePanels>& pictures) {
    QRect block;
    for (const ui::PictureBox* picture : pictures) block |= picture->geometry();
    QImage image(block.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const ui::PictureBox* picture : pictures)
        painter.drawImage(picture->geometry().topLeft() - block.topLeft(), picture->Image());
    return image;
}

}  // namespace kaldex
