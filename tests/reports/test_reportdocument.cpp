// Report documents on disk: a new RTF with the comment and the picture, opened by a program.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "reports/reportdocument.h"
#include "tests/support/fakereportdocuments.h"

namespace kaldex {
namespace {

// A file that fails to open is recorded as a failure naming the path and yields an empty array, so
// the checks that follow fail instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The picture of an RTF document decoded back into an image.
QImage EmbeddedPicture(const QByteArray& rtf) {
    // Only the first PNG picture group is read; with none the image is null, which compares
    // unequal to any real picture.
    const qsizetype start = rtf.indexOf("{\\pict\\pngblip");
    if (start < 0) return {};
    // The hex digits are taken to start on the line after the group's control words and to run up
    // to the group's closing brace, with the line breaks between them removed.
    const qsizetype data = rtf.indexOf('\n', start) + 1;
    const QByteArray hex = rtf.mid(data, rtf.indexOf('}', data) - data).replace("\n", "");
    return QImage::fromData(QByteArray::fromHex(hex), "PNG");
}

// A blue diagonal from (0,0) to (39,29), since 39 * 3 / 4 is 29 in integer division, plus one red
// pixel in the top right corner: a picture flipped or mirrored on its way through the file would
// move that pixel and no longer compare equal.
QImage SampleImage() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 40; ++x) image.setPixel(x, x * 3 / 4, qRgb(0, 0, 255));
    image.setPixel(39, 0, qRgb(255, 0, 0));
    return image;
}

// Each test gets an empty folder of its own; hidden files are listed too, so a temporary file left
// behind under a dot name still counts.
struct ReportFolder : ::testing::Test {
    QTemporaryDir dir;
    DesktopReportDocuments reports;
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ReportFolder, ANewDocumentHoldsTheCommentAndThePicture) {
    const QImage image = SampleImage();
    const ReportResult made = reports.CreateReport(image, "Tip {1} \u00b5m", dir.path());
    ASSERT_TRUE(made.Ok()) << made.error.toStdString();
    EXPECT_TRUE(made.error.isEmpty());
    // Both sides are made absolute, so the file must sit directly in the given folder and not in a
    // folder below it.
    EXPECT_EQ(QFileInfo(made.path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(made.path.endsWith(".rtf"));
    const QByteArray rtf = ReadAll(made.path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Braces in the comment are escaped with a backslash and the micro sign (U+00B5) becomes the
    // hex escape \'b5, followed by the paragraph mark.
    EXPECT_TRUE(rtf.contains("Tip \\{1\\} \\'b5m\\par"));
    // 40 x 15 = 600 and 30 x 15 = 450, so the sample picture is shown at its own size.
    EXPECT_TRUE(rtf.contains("\\picwgoal600\\pichgoal450"));  // 15 twips a pixel
    // Converted first, so that the comparison is of pixels and not of the format the PNG decoder
    // chose.
    EXPECT_EQ(EmbeddedPicture(rtf).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(Files(), QStringList{QFileInfo(made.path).fileName()});  // no temporary left
}

TEST_F(ReportFolder, EachReportGetsItsOwnFileAndNoneIsReplaced) {
    std::vector<QString> paths;
    for (int i = 0; i < 3; ++i) {
        // An empty image and the same folder each time: three separate files must still result.
        const ReportResult made = reports.CreateReport({}, QString("report %1").arg(i), dir.path());
        ASSERT_TRUE(made.Ok());
        paths.push_back(made.path);
    }
    EXPECT_EQ(Files().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray rtf = ReadAll(paths[i]);
        EXPECT_TRUE(rtf.contains(QString("report %1\\par").arg(i).toUtf8()));
        EXPECT_FALSE(rtf.contains("\\pict"));  // no picture given
    }
}

TEST_F(ReportFolder, AFolderThatCannotHoldTheReportIsAnErrorAndWritesNothing) {
    // A plain file where a folder is expected, to stand beside a path that does not exist at all.
    QFile plain(dir.filePath("not-a-folder"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& folder : {dir.filePath("missing"), plain.fileName()}) {
        const ReportResult made = reports.CreateReport(SampleImage(), "x", folder);
        EXPECT_FALSE(made.Ok());
        EXPECT_TRUE(made.path.isEmpty());
        // The error names the folder in the platform's own separators.
        EXPECT_TRUE(made.error.contains(QDir::toNativeSeparators(folder)))
            << made.error.toStdString();
    }
    // Only the plain file made above remains: neither failure left a document or a temporary
    // behind.
    EXPECT_EQ(Files(), QStringList{"not-a-folder"});
}

TEST_F(ReportFolder, WithoutAFolderTheReportGoesToTheUsersDocumentsFolder) {
    // The documents folder follows HOME when the user has named none.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // Kept apart from the value so that an unset variable is unset again afterwards and not set to
    // empty.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    // A config folder inside the empty temporary folder holds no user-dirs file, so the documents
    // folder falls back to HOME/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    const ReportResult made = reports.CreateReport(SampleImage(), "default", QString());
    // Read while the environment still points at the temporary folder.
    const QString folder = reports.ReportFolder();
    // Restored before any assertion, so a failing ASSERT cannot leave the environment changed for
    // later tests.
    qputenv("HOME", home);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", config);
    else
        qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(made.Ok()) << made.error.toStdString();
    EXPECT_EQ(QFileInfo(made.path).absolutePath(), QDir(dir.path()).absoluteFilePath("Documents"));
    EXPECT_EQ(QFileInfo(folder).absoluteFilePath(), QDir(dir.path()).absoluteFilePath("Documents"));
}

TEST_F(ReportFolder, AWidePictureIsShownWithinTheMargins) {
    // 800 by 100 pixels are 12000 by 1500 twips; a letter page less 1.25 inch margins holds
    // 8640, so the picture is shown at 8640 by 1500 * 8640 / 12000 = 1080.
    QImage wide(800, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const ReportResult made = reports.CreateReport(wide, "wide", dir.path());
    ASSERT_TRUE(made.Ok()) << made.error.toStdString();
    const QByteArray rtf = ReadAll(made.path);
    EXPECT_TRUE(rtf.contains("\\picwgoal8640\\pichgoal1080")) << rtf.left(400).toStdString();
    // Only the shown size is reduced; the stored picture stays 800 by 100.
    EXPECT_EQ(EmbeddedPicture(rtf).size(), wide.size());  // every pixel kept
}

TEST_F(ReportFolder, OpeningTriesEachWordProcessorInTurnWithTheDocumentsPath) {
    const ReportResult made = reports.CreateReport({}, "open me", dir.path());
    ASSERT_TRUE(made.Ok());
    const QString marker = dir.filePath("opened.txt");
    // The shell's $0 is the first argument after the script: the document's path.
    DesktopReportDocuments tried(std::vector<WordProcessor>{
        {"/nonexistent/wordprocessor", {}}, {"sh", {"-c", "printf %s \"$0\" > '" + marker + "'"}}});
    ASSERT_TRUE(tried.OpenInWordProcessor(made.path));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 10000) QThread::msleep(20);
    // A little longer, so that the shell has finished writing the marker once it exists.
    QTest::qWait(50);
    // The program is handed the document's absolute path.
    EXPECT_EQ(ReadAll(marker), QFileInfo(made.path).absoluteFilePath().toUtf8());

    DesktopReportDocuments none(std::vector<WordProcessor>{{"/nonexistent/wordprocessor", {}}});
    EXPECT_FALSE(none.OpenInWordProcessor(made.path));
    // A missing document is refused even though a working program is listed.
    EXPECT_FALSE(tried.OpenInWordProcessor(dir.filePath("missing.rtf")));
}

TEST(FakeReportDocuments, KeepsTheCallsAndAnswersAsTold) {
    FakeReportDocuments fake;
    // An empty path with an error, told to fail.
    fake.createResult = {{}, "no room"};
    fake.openResult = false;
    // Called through the base class so that the overrides are what answer.
    ReportDocuments& reports = fake;
    EXPECT_EQ(reports.CreateReport(SampleImage(), "c", "/f").error, "no room");
    EXPECT_FALSE(reports.OpenInWordProcessor("/f/r.rtf"));
    ASSERT_EQ(fake.creates.size(), 1u);
    EXPECT_EQ(fake.creates[0].image, SampleImage());
    EXPECT_EQ(fake.creates[0].comment, "c");
    EXPECT_EQ(fake.creates[0].folder, "/f");
    EXPECT_EQ(fake.opened, std::vector<QString>{"/f/r.rtf"});
}

}  // namespace
}  // namespace kaldex
