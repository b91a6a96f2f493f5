// A label for a path: its text stays whole (tool tip, copy) while it shows what fits.
#pragma once

#include <QLabel>
#include <QString>

namespace kaldex::ui {

/// Shows its text elided in the middle to its width, keeping the last part (the file name)
/// whole when it fits; the whole text is its tool tip and what Copy (context menu, Ctrl+C)
/// puts on the clipboard.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    /// Sets the whole text and the tool tip (hides QLabel::setText).
    void setText(const QString& text);
    void clear() { setText(QString()); }
    /// The text as drawn at the label's present width.
    QString ShownText() const;
    /// Puts the whole text on the clipboard.
    void CopyText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kaldex::ui
