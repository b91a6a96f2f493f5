// The program's windows over a folder of fixture files, with scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/windowhub.h"
#include "core/forcefile.h"
#include "core/forcefile_writer.h"
#include "core/programdata.h"
#include "find.h"
#include "tests/support/fakereportdocuments.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/dialogs.h"

namespace kaldex {

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(source.isValid());
        ASSERT_TRUE(destination.isValid());
        data.fixedDate = Date{2024, 3, 7};
        hub = std::make_unique<WindowHub>(data, dialogs, &reports);
        mainWindow = hub->Main();
    }
    void TearDown() override { hub.reset(); }

    /// A force-curve file of the given samples per trace; seed varies its shape.
    void WriteCurve(const QString& name, int points = 128, unsigned seed = 1) {
        ForceFileLayout layout;
        SyntheticCurve shape;
        shape.points = points;
        shape.seed = seed;
        MakeSyntheticSamples(shape, layout.retract, layout.extend);
        WriteSpec(name, layout);
    }
    void WriteSpec(const QString& name, const ForceFileLayout& layout) {
        ASSERT_TRUE(WriteForceFile(SourcePath(name), layout)) << name.toStdString();
    }
    /// A file whose first line is not a force-curve header.
    void WriteImage(const QString& name) {
        QFile file(QString::fromStdString(SourcePath(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\\*File list\r\n\\Image data: height\r\n");
    }
    /// A force curve cut short of its samples: the reader's error.
    void WriteTruncated(const QString& name) {
        ForceFileLayout layout;
        MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
        layout.truncateBy = 100;
        WriteSpec(name, layout);
    }
    std::string SourcePath(const QString& name) const {
        return QDir(source.path()).filePath(name).toStdString();
    }

    /// Shows the fixture folders on both sides of the main window.
    void OpenFolders() {
        ASSERT_TRUE(mainWindow->SetSourceFolder(source.path()));
        ASSERT_TRUE(mainWindow->SetDestinationFolder(destination.path()));
    }
    void SelectNames(const QStringList& names) {
        QListWidget* files = Find<QListWidget>(mainWindow, "File1");
        files->clearSelection();
        for (const QString& name : names) {
            const auto found = files->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found.front()->setSelected(true);
        }
    }
    /// The main window's Overlay of the named files of the source folder, of their retraction
    /// or their extension traces.
    void OverlayNames(const QStringList& names, bool retraction = true) {
        OpenFolders();
        Find<QRadioButton>(mainWindow, retraction ? "optRetract" : "optExtend")->setChecked(true);
        SelectNames(names);
        Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    }
    /// Show with "Full" chosen: browses two to six chosen files, or shows one as a full curve.
    void ShowChosen() {
        Find<QRadioButton>(mainWindow, "optFull")->setChecked(true);
        Find<QPushButton>(mainWindow, "cmdShowFull")->click();
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
    static QStringList SelectedRows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows << list->item(i)->text();
        return rows;
    }

    QTemporaryDir source;
    QTemporaryDir destination;
    ProgramData data;
    ui::ScriptedDialogs dialogs;
    FakeReportDocuments reports;
    std::unique_ptr<WindowHub> hub;
    MainWindow* mainWindow = nullptr;
};

// An application whose settings live in a folder of the test's own (ctest runs tests side by
// side), with every window made.
class OwnSettingsFixture : public AppFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        AppFixture::SetUp();
        hub->CreateOtherWindows();
    }
    QTemporaryDir settingsDir;
};

}  // namespace kaldex
