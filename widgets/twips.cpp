/*
 * Converts twip geometry to pixels with Px, builds sans-serif and fixed-width fonts, and turns BGR
 * integers into QColor values.
 */
#include "widgets/twips.h"

#include <QFontDatabase>
#include <QWidget>
#include <algorithm>

namespace kaldex::ui {

QRect TwipRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

void Place(QWidget* w, int left, int top, int width, int height) {
    const QSize hint = w->sizeHint();
    // A negative width or height takes the size hint. Place(w, 150, 300, 1500) gives x 10, y 20,
    // width 100 and the hint's height.
    const int pw = width < 0 ? hint.width() : Px(width);
    const int ph = height < 0 ? hint.height() : Px(height);
    w->setGeometry(Px(left), Px(top), pw, ph);
}

QFont SansFont(double pointSize, bool bold, bool italic) {
    QFont f(QStringLiteral("sans-serif"));
    // A generic family plus a style hint lets the font system pick the platform's sans-serif face.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont FixedFont(double pointSize, bool bold) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QColor BgrColor(unsigned int bgr) {
    // The low byte is red, the next green and the third blue, so 0x00FF0000 gives blue 255.
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

}  // namespace kaldex::ui
