/*
 * Puts the picture's layout-sized image on the system clipboard, replacing what it held.
 */
#include "reports/clipboardimage.h"

#include <QClipboard>
#include <QGuiApplication>

#include "widgets/picturebox.h"

namespace kaldex {

void CopyPicture(const ui::PictureBox& picture) {
    QGuiApplication::clipboard()->setImage(picture.LayoutSizedImage());
}

}  // namespace kaldex
