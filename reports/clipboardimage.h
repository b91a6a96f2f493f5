// Copies a picture to the clipboard as an image.
#pragma once

namespace kaldex {
namespace ui {
class PictureBox;
}

/// The picture's persistent image (everything drawn on it, rubber bands included) goes to the
/// clipboard; line and image controls placed over the picture are not part of it.
void CopyPicture(const ui::PictureBox& picture);

}  // namespace kaldex
