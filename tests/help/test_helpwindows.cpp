// The five help windows and the about window: captions, names and the texts a user reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/contactmodel.h"
#include "help/helptext.h"
#include "help/helpwindow.h"
#include "help/helpwindows.h"

namespace kaldex::help {
namespace {

// The contact block that closes every text is two lines; ExpectShows checks this one at the
// second-to-last line and kContactLast at the last.
const QString kContactFirst = QStringLiteral("The KALDEX developers");
const QString kContactLast =
    QStringLiteral("See the README of your KALDEX copy for the source and bug reports");

// What one window must show. lineCount counts the pieces of the box's plain text split on '\n',
// blank lines included, and first is the piece at index 0.
struct TextCase {
    const char* objectName;
    const char* caption;
    const char* textName;
    int lineCount;
    QString first;
};

// Every text ends with the contact block.
const TextCase kHelpCases[] = {
    {"Form13", "Help for KALDEX", "txtKALDEX", 20,
     "From this main KALDEX window, you can Browse, Overlay and Convert your raw Digital "
     "Instruments Nanoscope files."},
    {"Form11", "Help for Overlay", "txtOverlayHelp", 48, "KALDEX"},
    {"Form12", "Browse Help", "txtBrowseHelp", 23, "KALDEX"},
    {"Form16", "Subtraction Window Help", "txtSubtractHelp", 17,
     "From this Subtraction window, you can subtract one curve from another and apply a "
     "subtraction factor"},
    {"Form18", "Indentation Help", "txtIndentHelp", 20,
     "From this Indentation window, you can measure the horizontal offset between a user-drawn "
     "tangent and an arbitrary zero line."},
    {"frmFitHelp", "Fitting Help", "txtFitHelp", 19, "KALDEX"},
};
// The about window is checked apart from kHelpCases because HelpWindows creates it only on its
// first ShowAbout.
const TextCase kAboutCase = {"Form7", "About....KALDEX", "txtAbout", 10, "KALDEX95"};

// Splitting keeps empty pieces, so blank lines in a text add to its line count.
QStringList ShownLines(const HelpWindow& window) {
    return window.text->toPlainText().split(QLatin1Char('\n'));
}

// The ASSERT_EQ below returns from this helper only, so a wrong count skips the line checks while
// the calling test goes on.
void ExpectShows(const HelpWindow& window, const TextCase& c) {
    SCOPED_TRACE(c.objectName);
    EXPECT_EQ(window.objectName(), QString::fromLatin1(c.objectName));
    EXPECT_EQ(window.windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_EQ(window.text->objectName(), QString::fromLatin1(c.textName));
    EXPECT_EQ(window.cmdOK->text(), QStringLiteral("O.K."));
    const QStringList lines = ShownLines(window);
    ASSERT_EQ(lines.size(), c.lineCount);
    EXPECT_EQ(lines.first(), c.first);
    // The contact block's first line sits two from the end; for Form13's 20 lines that is index
    // 18, and the last is index 19.
    EXPECT_EQ(lines.at(c.lineCount - 2), kContactFirst);
    EXPECT_EQ(lines.last(), kContactLast);
}

TEST(HelpWindowsTest, EachHelpWindowShowsItsWholeTextWhenOpened) {
    HelpWindows windows;
    // Topic i is paired with kHelpCases[i], so the table's order must follow HelpTopic's
    // numbering.
    for (std::size_t i = 0; i < kHelpTopicCount; ++i) {
        const auto topic = static_cast<HelpTopic>(i);
        // Help(topic) returns a window that already exists before ShowHelp is called; showing it
        // must not create it.
        HelpWindow* window = windows.Help(topic);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isVisible()) << "loaded hidden";
        windows.ShowHelp(topic);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        ExpectShows(*window, kHelpCases[i]);
        EXPECT_TRUE(window->text->isReadOnly());
        EXPECT_TRUE(window->text->isEnabled());
        EXPECT_EQ(window->text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // O.K. only hides: the next check finds the same pointer still held by windows.
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(windows.Help(topic), window) << "O.K. hides; the window stays loaded";
    }
}

TEST(HelpWindowsTest, TheTextWrapsToTheBoxAtEveryWidth) {
    HelpWindows windows;
    for (std::size_t i = 0; i < kHelpTopicCount; ++i) {
        const auto topic = static_cast<HelpTopic>(i);
        HelpWindow* window = windows.Help(topic);
        SCOPED_TRACE(window->objectName().toStdString());
        windows.ShowHelp(topic);
        // Three widths are tried: the window's own, its minimum, and twice its own, so wrapping is
        // checked when narrowed and when widened.
        for (const int width : {window->width(), window->minimumWidth(), window->width() * 2}) {
            window->resize(width, window->height());
            // Processing events lets the resize lay the text out again before the scroll bar and
            // line widths are read.
            QApplication::processEvents();
            // No line runs past the box's right edge: nothing to scroll sideways to.
            EXPECT_EQ(window->text->horizontalScrollBar()->maximum(), 0) << width;
            const QFontMetrics metrics(window->text->font());
            // The viewport's width is the room a wrapped line may fill; the frame and vertical
            // scroll bar lie outside it.
            const int room = window->text->viewport()->width();
            // Each block is one paragraph of the text, and each of its layout lines is one wrapped
            // piece; every piece must fit in the room.
            for (QTextBlock b = window->text->document()->begin(); b.isValid(); b = b.next()) {
                const QTextLayout* layout = b.layout();
                for (int l = 0; l < layout->lineCount(); ++l)
                    EXPECT_LE(layout->lineAt(l).naturalTextWidth(), room) << b.text().toStdString();
            }
        }
        // The window is hidden before the next topic's window is shown.
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    }
}

TEST(HelpWindowsTest, TextIsReplacedNotAppendedOnEveryActivation) {
    HelpWindows windows;
    int hidden = 0;
    HelpWindow* window = windows.Help(HelpTopic::Browse);
    // The callback passed to ShowHelp runs when the window is hidden, so hidden counts O.K.
    // clicks.
    windows.ShowHelp(HelpTopic::Browse, [&hidden] { ++hidden; });
    const QString shown = window->text->toPlainText();
    // Overwriting the box stands for any change made while it was open; the next ShowHelp must put
    // the whole text back.
    window->text->setPlainText(QStringLiteral("scribbled"));
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_EQ(hidden, 1);
    // This second opening passes no callback, and the shown text must equal the first opening's,
    // not hold it twice.
    windows.ShowHelp(HelpTopic::Browse);
    EXPECT_EQ(window->text->toPlainText(), shown);
    // ExpectShows also checks the line count, which would fail if the text had been appended to
    // the old one.
    ExpectShows(*window, kHelpCases[static_cast<std::size_t>(HelpTopic::Browse)]);
}

// Unlike the help windows, the about window does not exist until the first ShowAbout creates it.
TEST(HelpWindowsTest, AboutWindowIsLoadedWhenFirstShownWithAFixedText) {
    HelpWindows windows;
    EXPECT_EQ(windows.About(), nullptr);
    windows.ShowAbout();
    HelpWindow* about = windows.About();
    ASSERT_NE(about, nullptr);
    ExpectShows(*about, kAboutCase);
    const QStringList lines = ShownLines(*about);
    // Indexes 4 and 5 are the fifth and sixth lines; the sixth must match the README heading
    // checked by TheUpdatesLineNamesASectionOfTheReadme.
    EXPECT_EQ(lines.at(4), QStringLiteral("Updates to the program will be available at"));
    EXPECT_EQ(lines.at(5), QStringLiteral("the section \"Source, updates and bug reports\" of "
                                          "README.md (beside the source, or in share/doc/kaldex "
                                          "where KALDEX is installed)"));
    // The about box is disabled and has no scroll bars, so its text can be neither selected nor
    // scrolled.
    EXPECT_FALSE(about->text->isEnabled());
    EXPECT_EQ(about->text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(about->text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    // Showing the about window again reuses the window already made and keeps its 10 lines rather
    // than adding to them.
    windows.ShowAbout();
    EXPECT_EQ(windows.About(), about);
    EXPECT_EQ(ShownLines(*about).size(), kAboutCase.lineCount);
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QColor c) {
    // Each channel in 0..1 is made linear: values up to 0.03928 are divided by 12.92, and larger
    // ones are raised to 2.4; for 0.5, (0.555 / 1.055)^2.4 is about 0.214.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the ratio runs from 1 for equal colours to 21 for black
    // on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HelpWindowsTest, AboutTextIsReadable) {
    HelpWindows windows;
    windows.ShowAbout();
    // Grabbing the viewport renders the box as it is drawn, so the colours measured are the ones a
    // user sees.
    const QImage shown = windows.About()->text->viewport()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // The background is the commonest colour; the text, the one that stands out most from it.
    QHash<QRgb, int> counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ++counts[shown.pixel(x, y)];
    // The loop keeps the colour with the highest pixel count; on a tie the colour met first stays.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background)) background = it.key();
    // Starting at 1, the ratio of the background with itself, means an image holding only the
    // background fails the 4.5 check.
    double contrast = 1;
    // Taking the highest ratio over every colour lets the darkest glyph pixel decide, not the
    // blended pixels at the glyphs' edges.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        contrast = std::max(contrast, Contrast(QColor(it.key()), QColor(background)));
    // The contrast the web's accessibility guidelines ask of body text.
    EXPECT_GE(contrast, 4.5);
    EXPECT_FALSE(windows.About()->text->isEnabled()) << "still nothing to select or scroll";
}

TEST(HelpTextTest, TheUpdatesLineNamesASectionOfTheReadme) {
    const QStringList about = HelpLines(QStringLiteral("about.txt"));
    ASSERT_GE(about.size(), 6);
    // The capture is the section name between the quotes in the sixth line of about.txt.
    const QRegularExpressionMatch section =
        QRegularExpression(QStringLiteral("^the section \"([^\"]+)\" of README.md"))
            .match(about.at(5));
    ASSERT_TRUE(section.hasMatch()) << about.at(5).toStdString();
    // KALDEX_SOURCE_DIR is a string literal the build supplies; it is joined with the path at
    // compile time.
    QFile readme(QStringLiteral(KALDEX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // Headings are the README's lines that start with one or more '#' followed by a space.
    const QStringList headings = QString::fromUtf8(readme.readAll())
                                     .split(QLatin1Char('\n'))
                                     .filter(QRegularExpression("^#+ "));
    // The section must be a second-level heading whose text equals the name in about.txt exactly.
    EXPECT_TRUE(headings.contains(QStringLiteral("## ") + section.captured(1)))
        << headings.join(QLatin1Char('|')).toStdString();
}

TEST(HelpTextTest, LinesAreJoinedByCarriageReturnLineFeedWithoutAFinalOne) {
    for (const char* name : {"using.txt", "overlay.txt", "browse.txt", "subtraction.txt",
                             "indentation.txt", "about.txt", "fitting.txt"}) {
        SCOPED_TRACE(name);
        // HelpText joins the file's lines with CR LF and puts no separator after the last one, so
        // splitting on CR LF gives back HelpLines.
        const QString text = HelpText(QString::fromLatin1(name));
        EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(text.endsWith(QLatin1Char('\r')));
        EXPECT_EQ(text.split(QStringLiteral("\r\n")), HelpLines(QString::fromLatin1(name)));
        // An '@' left in a text marks a placeholder that was not filled in.
        EXPECT_FALSE(text.contains(QLatin1Char('@'))) << "every placeholder is filled";
    }
    // A file that does not exist gives an empty list.
    EXPECT_TRUE(HelpLines(QStringLiteral("missing.txt")).isEmpty());
}

// The fitting help names every model of the registry, each as the option's help does.
TEST(HelpTextTest, FittingHelpListsTheRegistrysModels) {
    const QString text = HelpText(QStringLiteral("fitting.txt"));
    QString models;
    // Each registry model's description must appear in the fitting help, and together they build
    // the list this test expects.
    const auto all = ContactModels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(all[i]->Description())))
            << all[i]->Description();
        // A separator comes before every description but the first: " or " before the last, ", "
        // otherwise. For models A, B and C this gives "A, B or C"; for two, "A or B".
        if (i > 0) models += i + 1 == all.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        models += QString::fromLatin1(all[i]->Description());
    }
    // The whole list must appear inside the sentence that asks for the model, ending with the
    // comma.
    EXPECT_TRUE(
        text.contains(QStringLiteral("asks for the model (") + models + QStringLiteral("),")))
        << text.toStdString();
}

TEST(HelpTextTest, LeadingAndTrailingSpacesAndRulesAreKept) {
    // index is zero-based; the trace prints index + 1.
    struct Line {
        const char* name;
        int index;
        QString text;
    };
    // Rules of dashes, leading and trailing spaces, and empty lines must all survive loading
    // unchanged.
    const Line lines[] = {
        {"using.txt", 3, QString(15, QLatin1Char('-'))},
        {"using.txt", 9,
         " Use Destination Drive and File listing box to select where you want the file to be "
         "located."},
        {"using.txt", 16, ""},
        {"using.txt", 17, ""},
        {"overlay.txt", 1, QString(11, QLatin1Char('-'))},
        {"overlay.txt", 17,
         "Cursor: Moving the mouse pointer around will display the coordinates the current mouse "
         "position. "},
        {"overlay.txt", 22,
         "        In this option, the Zoom button is enabled and you can then zoom into the region "
         "defined by the box"},
        {"overlay.txt", 24,
         "Linear: This option is enabled for measuring pull-off forces and force curve slopes, "},
        {"overlay.txt", 25, "           depending on the measurement options selected."},
        {"overlay.txt", 27,
         "Integrate: This option is enabled for integrating force curves. The energy is shown in "
         "attojoules (aJ):"},
        {"overlay.txt", 36,
         "                 Note this baseline cannot go below the left hand marker when "
         "performing integration measurements."},
        {"overlay.txt", 45, "Send all comments / bug reports / features upgrade requests to:"},
        {"browse.txt", 14, "Select Browse List to view the current list of selected files. "},
        {"browse.txt", 17, "  The relative distance traveled between the two marks is displayed."},
        {"indentation.txt", 15, " - (2) use the Horizontal Offset to estimate the offset"},
        {"indentation.txt", 16, QString(15, QLatin1Char('-'))},
        {"indentation.txt", 17, ""},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(std::string(line.name) + " line " + std::to_string(line.index + 1));
        const QStringList all = HelpLines(QString::fromLatin1(line.name));
        // The size check keeps at() below from reading past a shorter list.
        ASSERT_GT(all.size(), line.index);
        EXPECT_EQ(all.at(line.index), line.text);
    }
}

TEST(HelpTextTest, IndentationHelpRepeatsTheSubtractionHelpsToolLines) {
    const QStringList subtraction = HelpLines(QStringLiteral("subtraction.txt"));
    const QStringList indentation = HelpLines(QStringLiteral("indentation.txt"));
    // Each size covers the highest index its slice reads: 13 in the subtraction help, 10 in the
    // indentation help.
    ASSERT_GE(subtraction.size(), 14);
    ASSERT_GE(indentation.size(), 11);
    // Lines 6 to 14 of the one are lines 3 to 11 of the other.
    EXPECT_EQ(indentation.mid(2, 9), subtraction.mid(5, 9));
    // These anchors tie the slice to the right lines: index 5 is the Edit line and index 13 the
    // Horizontal shift line.
    EXPECT_TRUE(subtraction.at(5).startsWith(QStringLiteral("Edit:")));
    EXPECT_TRUE(subtraction.at(13).startsWith(QStringLiteral("Horizontal shift")));
}

}  // namespace
}  // namespace kaldex::help
