// The main window: source and destination lists, overlay and conversion options, and the
// commands that load, show and convert the chosen force-curve files.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "services/appcontext.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace kaldex {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    /// Both sides start in the home folder.
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    /// Both sides start in startFolder (the home folder when it cannot be read), listed once.
    MainWindow(AppContext& ctx, const QString& startFolder, QWidget* parent = nullptr);

    /// Path of File1: the source folder, also the main window's current directory.
    QString SourceFolder() const;
    /// Path of File2: where conversions are written.
    QString DestinationFolder() const;
    /// Shows the folder in Drive1, Dir1 and File1; a folder that cannot be read leaves all
    /// three as they were. False in that case.
    bool SetSourceFolder(const QString& folder);
    bool SetDestinationFolder(const QString& folder);

    /// A folder: shown in File1. A file: its folder shown in File1 with the file selected (the
    /// only one). False, with nothing changed, when the path is neither.
    bool OpenPath(const QString& path);
    /// OpenPath for a path as bytes (a later start's hand-over): a file whose name is not
    /// UTF-8 is selected by its bytes.
    bool OpenPathBytes(const QByteArray& path);
    /// Selects the entry name of File1 alone and scrolls to it; false when File1 has none.
    bool SelectSourceFile(const QString& name);

    /// Start-up values of the program-wide data and the comment labels.
    void StartUp();

    /// Browses the page of File1 that starts at first (the last page always holds the list's
    /// last six files): selects it, chooses "Full" and loads it into the browse window. A page
    /// change (not a new selection) deselects the other files and keeps the selected set.
    void BrowseFrom(int first, bool newSelection);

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

    void CreateControls();
    void CreateMenus();
    void CreateHints();

    /// A file of a folder: its name as shown and the bytes that open it.
    struct FileEntry {
        QString shown;
        std::string bytes;
    };
    using FileEntries = std::vector<FileEntry>;
    /// A folder's entries, read once for as many sides as show it.
    struct Listing {
        QStringList folders;
        FileEntries files;
    };
    static FileEntries ListFiles(const QString& folder);
    static Listing ListFolder(const QString& folder);
    /// Shows the start folder on both sides from one listing.
    void ShowStartFolder(const QString& folder);
    bool ShowFolder(Side& side, const QString& folder);
    void ShowListing(Side& side, const QString& path, const Listing& listing);
    /// The drive lists hold the folders' own drives until one of them is first opened; the
    /// volumes are looked up then.
    void FillVolumes();
    void FillDrives(QComboBox* drive);
    void ShowDrive(const Side& side);
    void FillFolderList(const Side& side, const QStringList& subfolders);
    /// Shows a listing of the side's folder; keepSelection selects again the names that were
    /// selected (a refresh of the same folder).
    void FillFileList(const Side& side, const FileEntries& entries, bool keepSelection = false);
    /// Re-reads File1 keeping its selection, and File2 when it shows the same folder.
    void RefreshSourceFiles();
    /// Selects entries first..last of File1 (clipped to the list); others are deselected first
    /// when deselectOthers.
    void SelectFileRange(int first, int last, bool deselectOthers);
    /// Shows the current set's names in lstSelectedFiles.
    void ShowCurrentSet();

    void OnDriveChange(Side& side);
    void OnFolderActivated(Side& side, QListWidgetItem* item);
    void OnRetract();
    void OnExtend();
    void OnFull();
    void OnFileDoubleClick();
    void OnShowFull();
    void OnBrowse();
    void OnOverlay();
    void OnOption(int index);
    void OnProcess();
    void OnExit();

    // Loaders (loading.cpp).
    /// The files selected in File1 become the current set; their count.
    int GatherSelection();
    std::string SourcePath(const std::string& name) const;
    /// The source folder as the bytes handed to core.
    std::string SourceFolderBytes() const;
    /// Browses the chosen files (two to six), or shows the one chosen as a full curve.
    void ShowChosen(bool newSelection);
    void ShowFullCurve();

    AppContext& ctx_;
    QStringList volumes_;
    bool volumesListed_ = false;
    QString rootFolder_, root_;  // the last folder whose drive was looked up, and that drive
    QIcon folderOpen_, folderClosed_;
    Side source_;
    Side destination_;

    // Source side.
    QComboBox* Drive1 = nullptr;
    QListWidget* File1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QRadioButton* CurveMinimaOn = nullptr;
    QRadioButton* CurveMinimaOff = nullptr;
    QListWidget* lstSelectedFiles = nullptr;
    QRadioButton* optRetract = nullptr;
    QRadioButton* optExtend = nullptr;
    QRadioButton* optFull = nullptr;
    QPushButton* cmdShowFull = nullptr;
    // Destination side.
    QComboBox* Drive2 = nullptr;
    QListWidget* File2 = nullptr;
    QListWidget* Dir2 = nullptr;
    QLineEdit* txtConvFileName = nullptr;
    QLabel* lblHelp = nullptr;

    QAction* mnuExit = nullptr;
    QAction* mnuBrowse = nullptr;
    QAction* mnuOverlay = nullptr;
    std::array<QAction*, 2> mnuOption{};
    QAction* mnuProcess = nullptr;
    QAction* mnuInfo = nullptr;   // the about window
    QAction* mnuUsing = nullptr;  // the main window's help
    QAction* mnuAbout = nullptr;  // the version window
};

}  // namespace kaldex
