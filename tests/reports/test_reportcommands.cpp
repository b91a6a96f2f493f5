// The Edit menu's report commands with scripted dialogs and a fake document store.
#include <gtest/gtest.h>

#include <QImage>

#include "reports/reportcommands.h"
#include "tests/support/fakereportdocuments.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/dialogs.h"

namespace kaldex {
namespace {

// The expected message without its final full stop; the fixture asks for the variant with one.
const QString kFailure = QStringLiteral(
    "Sorry - Unable to create the report document. Check that a word processor "
    "is installed");

// Each test gets a fresh fake store and scripted dialogs wired into ReportCommands with no parent
// widget. The 8 by 6 white image with one blue pixel lets a test check that the store received
// exactly the picture passed to Create.
struct Commands : ::testing::Test {
    FakeReportDocuments documents;
    ui::ScriptedDialogs dialogs;
    ReportCommands commands{documents, dialogs, nullptr, CreateReportFailure(true)};
    QImage image = [] {
        QImage i(8, 6, QImage::Format_RGB32);
        i.fill(Qt::white);
        i.setPixel(3, 2, qRgb(0, 0, 255));
        return i;
    }();
};

TEST(CreateReportFailure, DiffersOnlyInTheFinalFullStop) {
    EXPECT_EQ(CreateReportFailure(false), kFailure);
    EXPECT_EQ(CreateReportFailure(true), kFailure + QLatin1Char('.'));
}

// On success the image, the comment and the store's report folder go to the store, the returned
// path is opened, and no message appears.
TEST_F(Commands, CreateMakesTheDocumentAndOpensIt) {
    documents.reportFolder = QStringLiteral("/reports");
    EXPECT_TRUE(commands.Create(image, "tip radius 20 nm"));
    ASSERT_EQ(documents.creates.size(), 1u);
    EXPECT_EQ(documents.creates[0].image, image);
    EXPECT_EQ(documents.creates[0].comment, QStringLiteral("tip radius 20 nm"));
    EXPECT_EQ(documents.creates[0].folder, QStringLiteral("/reports"));
    EXPECT_EQ(documents.opened, std::vector<QString>{documents.createResult.path});
    EXPECT_TRUE(dialogs.shown.empty());
}

// The fixture is shared by both cases, so the shown messages and opened files are cleared before
// each one. In the first case the store returns no path, so nothing is opened and the detail
// carries the error. In the second a path is made but opening it fails, so one file is opened and
// the detail names the path.
TEST_F(Commands, CreateShowsTheWindowsMessageWithTheReasonWhenItFails) {
    struct Case {
        ReportResult made;
        bool opens;
        QString detailPart;
    };
    for (const Case& c : {Case{{{}, "Cannot create /r/x.rtf: disk full"}, true, "disk full"},
                          Case{{"/r/report-1.rtf", {}}, false, "/r/report-1.rtf"}}) {
        SCOPED_TRACE(c.detailPart.toStdString());
        documents.createResult = c.made;
        documents.openResult = c.opens;
        dialogs.shown.clear();
        documents.opened.clear();
        EXPECT_FALSE(commands.Create(image, "c"));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, kFailure + QLatin1Char('.'));
        EXPECT_TRUE(dialogs.shown[0].detail.contains(c.detailPart))
            << dialogs.shown[0].detail.toStdString();
        EXPECT_EQ(documents.opened.size(), c.made.Ok() ? 1u : 0u);
    }
}

// The first scripted file name is empty and acts as a cancel. An open that fails raises no
// message.
TEST_F(Commands, EditExistingOpensTheChosenFileAndACancelDoesNothing) {
    dialogs.fileNames = {QString(), QStringLiteral("/docs/a.rtf"), QStringLiteral("/docs/b.rtf")};
    documents.openResult = false;  // a failure to open is passed over
    commands.EditExisting();
    EXPECT_TRUE(documents.opened.empty());
    commands.EditExisting();
    commands.EditExisting();
    EXPECT_EQ(documents.opened, (std::vector<QString>{"/docs/a.rtf", "/docs/b.rtf"}));
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    for (const auto& request : dialogs.fileRequests) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.title, QStringLiteral("Select a report document to open"));
        EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*"));
        EXPECT_EQ(request.filterIndex, 1);
    }
    // The first dialogs start in the report folder, each later one at the file chosen last; a
    // cancel keeps it.
    EXPECT_EQ(dialogs.fileRequests[0].startPath, documents.reportFolder);
    // The cancelled first dialog leaves the second starting in the report folder as well.
    EXPECT_EQ(dialogs.fileRequests[1].startPath, documents.reportFolder);
    EXPECT_EQ(dialogs.fileRequests[2].startPath, QStringLiteral("/docs/a.rtf"));
}

}  // namespace
}  // namespace kaldex
