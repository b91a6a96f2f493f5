#include "browse/browseprintout.h"

#include <QPainter>
#include <algorithm>

#include "widgets/picturebox.h"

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
