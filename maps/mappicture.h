// The force map window's drawings: the map itself (pointer, click and region), its colour bar
// and a region's histogram.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/fitreport.h"
#include "core/mapimage.h"

namespace kaldex {

/// A grid's picture, one image pixel a map pixel (row 1 at the top), drawn as large as fits
/// with square pixels. A press and release on one pixel is a click; a drag marks a region.
class MapPicture : public QWidget {
    Q_OBJECT
  public:
    explicit MapPicture(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    /// The pixel (row, column from 0) under a point of the widget, if any.
    std::optional<QPoint> PixelAt(QPoint at) const;
    /// The widget point at the centre of a pixel.
    QPoint PixelCentre(int row, int column) const;
    /// The region marked (rows as y, columns as x, inclusive), if any.
    std::optional<QRect> Region() const { return region_; }
    void ClearRegion();
    void MarkRegion(const QRect& cells);

  signals:
    void hovered(int row, int column);
    void left();
    void clicked(int row, int column);
    void regionMarked(QRect cells);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QSize sizeHint() const override { return {360, 360}; }

  private:
    QRect Drawn() const;
    QRect CellsBetween(QPoint a, QPoint b) const;

    QImage image_;
    std::optional<QPoint> pressed_;  // the pixel pressed on
    std::optional<QRect> region_;
};

/// The colour scale from low (bottom) to high (top), its ends and the unit written beside it.
class ColourBar : public QWidget {
    Q_OBJECT
  public:
    explicit ColourBar(QWidget* parent = nullptr);
    void Show(const ColourRange& range, const QString& lowText, const QString& highText,
              const QString& unit);

  protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {110, 300}; }

  private:
    ColourRange range_;
    QString low_, high_, unit_;
};

/// A histogram's bars, its range written under them.
class HistogramBars : public QWidget {
    Q_OBJECT
  public:
    explicit HistogramBars(QWidget* parent = nullptr);
    void Show(const Histogram& histogram, const QString& lowText, const QString& highText);
    const Histogram& Shown() const { return histogram_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {260, 140}; }

  private:
    Histogram histogram_;
    QString low_, high_;
};

}  // namespace kaldex
