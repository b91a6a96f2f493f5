// One window class for the five help windows and the about window: a caption, a text box
// filled from a help text on every activation, and an "O.K." button that hides the window.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kaldex::help {

/// What tells one help or about window from another.
struct HelpWindowLayout {
    const char* objectName;  // the window, e.g. "Form13"
    const char* caption;
    const char* textName;  // the text box, e.g. "txtKALDEX"
    const char* resource;  // the text under help/texts/
    bool about;            // the about window: a disabled text box without scroll bars
    int width;             // client size in twips
    int height;
};

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(const HelpWindowLayout& layout, QWidget* parent = nullptr);

    QPlainTextEdit* text = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void createControls();

    HelpWindowLayout layout_;
};

}  // namespace kaldex::help
