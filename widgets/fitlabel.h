// A short readout label that always shows its whole text.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace kaldex::ui {

/// base, or a smaller size of it down to a floor, in which text takes no more than room pixels
/// (at the floor it may still take more).
QFont FittingFont(QFont base, const QString& text, int room);

/// A label whose text never gets clipped: a text wider than the label is drawn in a smaller
/// font, down to a floor; past that the label widens about its alignment (a centred label on
/// both sides, a right-aligned one to the left).
class FitLabel : public QLabel {
    Q_OBJECT
  public:
    explicit FitLabel(QWidget* parent = nullptr);
    /// Sets the text and fits it (hides QLabel::setText).
    void setText(const QString& text);
    void clear() { setText(QString()); }
    /// Whether the whole text lies within the label at its present font and width.
    bool ShowsWholeText() const;

  protected:
    /// A label given another size (its window was resized) fits its text again.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Fit();
    QFont base_;
    bool baseKnown_ = false;
};

}  // namespace kaldex::ui
