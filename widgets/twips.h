// Geometry in twips (15 per logical pixel), the platform's sans-serif fonts and BGR colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;

namespace kaldex::ui {

inline constexpr int kTwipsPerPixel = 15;

/// Twips to logical pixels, rounded to the nearest pixel.
constexpr int Px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
QRect TwipRect(int left, int top, int width, int height);

/// Places a child at (left, top) twips; width and height < 0 keep the widget's size hint.
void Place(QWidget* w, int left, int top, int width = -1, int height = -1);

/// The platform's sans-serif at the given size and weight.
QFont SansFont(double pointSize, bool bold = false, bool italic = false);
/// The platform's fixed-width font at the given size: for columns that must line up.
QFont FixedFont(double pointSize, bool bold = false);
/// A colour written as &H00BBGGRR.
QColor BgrColor(unsigned int bgr);

inline constexpr unsigned int kGrey = 0x00C0C0C0;
inline constexpr unsigned int kTeal = 0x00808000;
inline constexpr unsigned int kBlue = 0x00FF0000;
inline constexpr unsigned int kMagenta = 0x00FF00FF;

}  // namespace kaldex::ui
