// The main window: source and destination lists, overlay and conversion options, and the
// commands that load, show and convert the chosen force-curve files.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>

#include "app/appcontext.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;

namespace kaldex {

class Form1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form1(AppContext& ctx, QWidget* parent = nullptr);

    /// Path of File1: the source folder, also the main window's current directory.
    QString SourceFolder() const;
    /// Path of File2: where conversions are written.
    QString DestinationFolder() const;
    /// Shows the folder in Drive1, Dir1 and File1; a folder that cannot be read leaves all
    /// three as they were. False in that case.
    bool SetSourceFolder(const QString& folder);
    bool SetDestinationFolder(const QString& folder);

    /// Start-up values of the program-wide data and the comment labels.
    void StartUp();

    void BrowseFromFirstSelected();
    void cmdShowFull_Click();
    void mnuOverlay_Click();
    void mnuProcess_Click();
    /// Selects entries first..last of File1 (clipped to the list); others are deselected first
    /// when deselectOthers.
    void SelectFileRange(int first, int last, bool deselectOthers);
    int FileCount() const;

    // Source side.
    QLabel* Label1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* File1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* CurveMinimaOn = nullptr;
    QRadioButton* CurveMinimaOff = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* lstSelectedFiles = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optRetract = nullptr;
    QRadioButton* optExtend = nullptr;
    QRadioButton* optFull = nullptr;
    QPushButton* cmdShowFull = nullptr;
    // Destination side.
    QLabel* Label2 = nullptr;
    QComboBox* Drive2 = nullptr;
    QListWidget* File2 = nullptr;
    QListWidget* Dir2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtConvFileName = nullptr;
    QLabel* lblHelp = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuDisplay = nullptr;
    QAction* mnuBrowse = nullptr;
    QAction* mnuOverlay = nullptr;
    QMenu* mnuConvert = nullptr;
    QMenu* mnuOptions = nullptr;
    std::array<QAction*, 2> mnuOption{};
    QAction* mnuProcess = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuInfo = nullptr;
    QAction* mnuUsing = nullptr;
    QAction* mnuAbout = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    /// One side of the window: a drive list, a folder list and a file list.
    struct Side {
        QComboBox* drive;
        QListWidget* dir;
        QListWidget* file;
        QString folder;
    };

    void createControls();
    void createMenus();
    void createHints();

    bool ShowFolder(Side& side, const QString& folder);
    void FillDrives(QComboBox* drive);
    void ShowDrive(const Side& side);
    void FillFolderList(const Side& side);
    void FillFileList(const Side& side);
    void Drive_Change(Side& side);
    void Dir_Activated(Side& side, QListWidgetItem* item);

    void optRetract_Click();
    void optExtend_Click();
    void optFull_Click();
    void File1_DblClick();
    void mnuOption_Click(int index);
    void mnuExit_Click();

    // Loaders (loading.cpp).
    int GatherSelection();
    QStringList SelectedNames() const;
    std::string SourcePath(const QString& name) const;
    void BrowseLoad(int files);
    void ShowFullCurve();

    AppContext& ctx_;
    QWidget* client_ = nullptr;
    QStringList volumes_;
    Side source_;
    Side destination_;
};

}  // namespace kaldex
