// Status hints, modal display, the hourglass, the scripted dialogs and the twip helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/support/scripteddialogs.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex::ui {
namespace {

// Sends a synthetic enter event at local point (1, 1), with its window and screen positions mapped
// from that point. The hint reacts to the event alone, with no real pointer involved.
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), w->mapTo(w->window(), QPointF(1, 1)),
                  w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

TEST(StatusHint, ShownWhileThePointerIsOverTheControl) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    auto* status = new QLabel(&window);
    // Both buttons share one status label.
    SetStatusHint(button, status, QStringLiteral("Press to go"));
    SetStatusHint(other, status, QStringLiteral("Something else"));

    Enter(button);
    EXPECT_EQ(status->text(), QStringLiteral("Press to go"));
    Leave(button);
    // Leaving empties the label rather than restoring earlier text.
    EXPECT_EQ(status->text(), QString());
    Enter(other);
    EXPECT_EQ(status->text(), QStringLiteral("Something else"));
    Leave(other);
    EXPECT_EQ(status->text(), QString());

    // A second call replaces the hint rather than adding a second one.
    SetStatusHint(button, status, QStringLiteral("New hint"));
    Enter(button);
    EXPECT_EQ(status->text(), QStringLiteral("New hint"));
}

// The move to (80, 10) lies outside the 50 x 20 button. The label empties even though no Leave
// event is sent, because the left button is held.
TEST(StatusHint, MoveOutsideTheControlWithAButtonHeldEmptiesTheLabel) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(0, 0, 50, 20);
    auto* status = new QLabel(&window);
    SetStatusHint(button, status, QStringLiteral("Press to go"));
    QMouseEvent inside(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(button, &inside);
    EXPECT_EQ(status->text(), QStringLiteral("Press to go"));
    QMouseEvent outside(QEvent::MouseMove, QPointF(80, 10), QPointF(80, 10), Qt::NoButton,
                        Qt::LeftButton, {});
    QApplication::sendEvent(button, &outside);
    EXPECT_EQ(status->text(), QString());
}

TEST(StatusHint, LabelDeletedFirstIsNotTouched) {
    QWidget window;
    auto* button = new QPushButton(&window);
    auto* status = new QLabel(&window);
    SetStatusHint(button, status, QStringLiteral("hint"));
    // The label is deleted while its hint is still set. The Enter and Leave calls that follow must
    // not write to it.
    delete status;
    Enter(button);
    Leave(button);
    // The hint still works once the control is given a label again.
    auto* replacement = new QLabel(&window);
    SetStatusHint(button, replacement, QStringLiteral("again"));
    Enter(button);
    EXPECT_EQ(replacement->text(), QStringLiteral("again"));
    Leave(button);
    EXPECT_EQ(replacement->text(), QString());
}

TEST(ShowModal, ShowsApplicationModalAndRunsTheCallbackOnceWhenHidden) {
    QWidget dialog;
    int runs = 0;
    ShowModal(&dialog, [&] { ++runs; });
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(runs, 0);
    // Hiding runs the callback at once, without waiting for the event loop.
    dialog.hide();
    EXPECT_EQ(runs, 1);
    dialog.show();
    dialog.hide();
    QApplication::processEvents();
    // A later show and hide, even after events are processed, does not run the callback again.
    EXPECT_EQ(runs, 1);
}

TEST(ShowModal, CallbackMayShowTheWindowAgain) {
    QWidget dialog;
    std::vector<int> order;
    ShowModal(&dialog, [&] {
        order.push_back(1);
        // Calling ShowModal from inside the callback installs a new callback for the next hide.
        ShowModal(&dialog, [&] { order.push_back(2); });
    });
    // The first close runs the outer callback, which records 1.
    dialog.close();
    // Shown again once the hide is complete.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    QApplication::processEvents();
    // The second close runs only the inner callback, giving 1 then 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(WaitCursor, HourglassUntilRestoredOrDestroyed) {
    // Override cursors stack in QApplication, so the test must start with none set.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            // The second Restore and the destructor do nothing. Otherwise the outer hourglass
            // would be popped too.
            inner.Restore();
            inner.Restore();
        }
        // The inner one restored once only, so the outer hourglass is still up.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ScriptedDialogs, RecordsTextsAndAnswersFromQueues) {
    ScriptedDialogs d;
    // With the answers queue empty, YesNo returns true, as the second call shows. With the
    // file-name queue empty, the file dialogs return an empty string.
    d.answers = {false};
    d.fileNames = {QStringLiteral("/tmp/a.txt")};
    d.Message(nullptr, QStringLiteral("Error browsing files"), QStringLiteral("bad header"),
              Dialogs::Icon::Critical);
    EXPECT_FALSE(d.YesNo(nullptr, QStringLiteral("Save?"), Dialogs::Icon::Question));
    EXPECT_TRUE(d.YesNo(nullptr, QStringLiteral("Again?"), Dialogs::Icon::Question));
    EXPECT_EQ(d.SaveFileName(nullptr, QStringLiteral("Save Log"), QStringLiteral("/tmp"),
                             QStringLiteral("Text (*.txt)|*.txt"), 1),
              QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(d.OpenFileName(nullptr, QStringLiteral("Open"), {}, {}, 2), QString());

    // Only the message and question texts are kept here; file requests are recorded separately.
    EXPECT_EQ(d.Texts(), (QStringList{QStringLiteral("Error browsing files"),
                                      QStringLiteral("Save?"), QStringLiteral("Again?")}));
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_EQ(d.shown[0].detail, QStringLiteral("bad header"));
    EXPECT_FALSE(d.shown[0].question);
    EXPECT_TRUE(d.shown[1].question);
    ASSERT_EQ(d.fileRequests.size(), 2u);
    EXPECT_TRUE(d.fileRequests[0].save);
    EXPECT_EQ(d.fileRequests[0].title, QStringLiteral("Save Log"));
    EXPECT_EQ(d.fileRequests[0].filter, QStringLiteral("Text (*.txt)|*.txt"));
    EXPECT_FALSE(d.fileRequests[1].save);
    EXPECT_EQ(d.fileRequests[1].filterIndex, 2);
}

// Answers the message box that the dialogs open, after noting what it shows.
struct BoxSeen {
    QString title, text, detail, hiddenDetail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set only when a message box was found, so a test can tell "no box" apart from a box with
    // empty fields.
    bool found = false;
};

// The zero timer fires inside the modal loop of the dialog call that follows, and answers the box
// found then. The caller's BoxSeen is captured by reference, so it must outlive that call. If the
// active modal widget is not a message box, nothing is recorded.
void AnswerNextBox(BoxSeen& seen, QMessageBox::StandardButton answer) {
    QTimer::singleShot(0, [&seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {box->windowTitle(),  box->text(), box->informativeText(),
                box->detailedText(), box->icon(), true};
        box->button(answer)->click();
    });
}

TEST(QtDialogs, MessageBoxesCarryTitleTextDetailAndIcon) {
    QtDialogs dialogs;
    BoxSeen seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    dialogs.Message(nullptr, QStringLiteral("Error browsing files"),
                    QStringLiteral("header ends early"), Dialogs::Icon::Critical);
    ASSERT_TRUE(seen.found);
    // The box title is the fixed application title, not the message text.
    EXPECT_EQ(seen.title, QStringLiteral("KALDEX"));
    EXPECT_EQ(seen.text, QStringLiteral("Error browsing files"));
    // The detail is shown under the text, not behind a details button.
    EXPECT_EQ(seen.detail, QStringLiteral("header ends early"));
    EXPECT_EQ(seen.hiddenDetail, QString());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);

    const std::vector<std::pair<QMessageBox::StandardButton, bool>> answers = {
        {QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& [button, expected] : answers) {
        AnswerNextBox(seen, button);
        EXPECT_EQ(dialogs.YesNo(nullptr, QStringLiteral("Save?"), Dialogs::Icon::Exclamation),
                  expected);
        // Icon::Exclamation is shown as QMessageBox::Warning.
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.detail, QString());
    }
}

TEST(QtDialogs, SaveDialogAsksNothingAboutAnExistingFile) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("log.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogs dialogs;
    BoxSeen question;
    // Runs once the save dialog's modal loop has started, and picks a file that already exists.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Had the dialog a question of its own, it would be answered No and noted.
        AnswerNextBox(question, QMessageBox::No);
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept();
        // If accepting left the dialog open, rejecting ends its loop so the save call returns.
        if (dialog->isVisible()) dialog->reject();
    });
    const QString chosen = dialogs.SaveFileName(nullptr, QStringLiteral("Measurements"), dir.path(),
                                                QStringLiteral("All Files (*.*)|*.*"));
    EXPECT_FALSE(question.found);
    // cleanPath removes separator differences between the returned path and the one built from the
    // temporary directory.
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(existing));
}

// Description and pattern pairs become Qt filters. A description without parentheses gets the
// pattern appended, ";" inside a pattern becomes a space, "*.*" becomes "*", and a trailing "|"
// adds nothing.
TEST(QtFileFilter, TranslatesPairsToQtForm) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"Text (*.txt)|*.txt|All Files (*.*)|*.*", "Text (*.txt);;All Files (*)"},
        {"Data|*.dat", "Data (*.dat)"},
        {"Logs (*.log;*.txt)|*.log;*.txt", "Logs (*.log *.txt)"},
        {"Documents (*.doc)|*.doc|", "Documents (*.doc)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QtFileFilter(in), out) << in.toStdString();
}

TEST(Twips, PixelsRectsAndColours) {
    const std::vector<std::pair<int, int>> px = {{0, 0},  {7, 0},      {8, 1},
                                                 {15, 1}, {2775, 185}, {9990, 666}};
    // These pairs show rounding to the nearest pixel at 15 twips each: 7 gives 0, 8 gives 1, and
    // 2775 gives 185.
    for (const auto& [twips, pixels] : px) EXPECT_EQ(Px(twips), pixels) << twips;
    // Each argument is converted alone: 840/15 = 56, 1320/15 = 88, 2775/15 = 185 and 2295/15 =
    // 153, so the last two act as width and height.
    EXPECT_EQ(TwipRect(840, 1320, 2775, 2295), QRect(56, 88, 185, 153));

    const std::vector<std::pair<unsigned int, QColor>> colours = {
        {kGrey, QColor(192, 192, 192)},
        {kTeal, QColor(0, 128, 128)},
        {kBlue, QColor(0, 0, 255)},
        {kMagenta, QColor(255, 0, 255)},
        {0x00123456u, QColor(0x56, 0x34, 0x12)},
    };
    // The low byte is red: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    for (const auto& [bgr, colour] : colours) EXPECT_EQ(BgrColor(bgr), colour) << bgr;
}

TEST(Twips, PlaceAndWindowSize) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    // 9990 x 6885 twips are 666 x 459 pixels for the client area.
    kaldex::ui::SetFixedClientTwipSize(&window, 9990, 6885, window.menuBar());
    // The layout's 666 x 459 pixels are the client area; the menu bar comes on top.
    const int menu = window.menuBar()->sizeHint().height();
    // Equal least and greatest sizes fix the window at its layout size plus the menu bar's height.
    EXPECT_EQ(window.minimumSize(), QSize(666, 459 + menu));
    EXPECT_EQ(window.maximumSize(), QSize(666, 459 + menu));

    QWidget parent;
    auto* label = new QLabel(QStringLiteral("Some text"), &parent);
    // 240, 480, 2415 and 810 twips convert to 16, 32, 161 and 54 pixels.
    Place(label, 240, 480, 2415, 810);
    EXPECT_EQ(label->geometry(), QRect(16, 32, 161, 54));
    // Without a size, the control is placed at its size hint.
    Place(label, 150, 300);
    EXPECT_EQ(label->geometry(), QRect(QPoint(10, 20), label->sizeHint()));
}

TEST(Twips, SansFont) {
    const QFont f = SansFont(8.25, true, true);
    EXPECT_EQ(f.styleHint(), QFont::SansSerif);
    // The fractional point size is kept as given, not rounded.
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(SansFont(10).bold());
}

}  // namespace
}  // namespace kaldex::ui
