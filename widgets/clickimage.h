// An image control that reports a click, as the browse window's page and parameter images do.
#pragma once

#include <QLabel>
#include <QPixmap>

class QMouseEvent;

namespace kaldex::ui {

class ClickImage : public QLabel {
    Q_OBJECT
  public:
    ClickImage(const QPixmap& picture, bool bordered, QWidget* parent = nullptr);

  signals:
    /// The left button was pressed and released over the image.
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool pressed_ = false;
};

/// A small "?" picture: the parameter listing's image.
QPixmap QuestionPicture(int side);
/// A page arrow pointing left (previous page) or right (next page).
QPixmap ArrowPicture(int width, int height, bool pointsRight);

}  // namespace kaldex::ui
