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

#include "core/curveset.h"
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

    /// The source folder, also the main window's current directory.
    QString SourceFolder() const;
    /// The destination folder, where conversions are written.
    QString DestinationFolder() const;
    /// Makes folder the source folder: its drive, its folder chain and its files are shown; a
    /// folder that cannot be read leaves all three as they were. False in that case.
    bool SetSourceFolder(const QString& folder);
    bool SetDestinationFolder(const QString& folder);

    /// A folder: it becomes the source folder. A file: its folder does, with the file selected
    /// (the only one). False, with nothing changed, when the path is neither.
    bool OpenPath(const QString& path);
    /// OpenPath for a path as bytes (a later start's hand-over): a file whose name is not
    /// UTF-8 is selected by its bytes.
    bool OpenPathBytes(const QByteArray& path);
    /// Selects the source file name alone and scrolls to it; false when the source folder
    /// lists none.
    bool SelectSourceFile(const QString& name);
    /// The same for a name as the bytes the file list stores.
    bool SelectSourceBytes(const std::string& bytes);

    /// Start-up values of the program-wide data and the comment labels.
    void StartUp();

    /// Browses the page of the source files that starts at first (the last page always holds
    /// the list's last six files): selects it, chooses "Full" and loads it into the browse
    /// window. A page change (not a new selection) deselects the other files and keeps the
    /// selected set.
    void BrowseFrom(int first, bool newSelection);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    /// One side of the window: a drive list, a folder list and a file list.
    struct Side {
        QComboBox* drives;
        QListWidget* folders;
        QListWidget* files;
        QString folder;
    };

    void CreateControls();
    /// Anchors the controls: the two sides share the window's extra width, the file and folder
    /// lists take its extra height.
    void MakeResizable();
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
    /// Re-reads the source files keeping their selection, and the destination files when they
    /// are the same folder's.
    void RefreshSourceFiles();
    /// Selects source files first..last (clipped to the list); others are deselected first
    /// when deselectOthers.
    void SelectFileRange(int first, int last, bool deselectOthers);
    /// Shows names (bytes) in lstSelectedFiles.
    void ShowSelectedNames(const std::vector<std::string>& names);
    /// Shows the current set's names in lstSelectedFiles: the files of the last set stored.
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
    /// Fits the selected source files.
    void OnFitSelected();
    /// Asks for a force volume and opens it in the force map window.
    void OnOpenForceMap();
    void OnExit();

    // Loaders (loading.cpp).
    /// The selected source files become the chosen files, shown in lstSelectedFiles; their
    /// count.
    int GatherSelection();
    std::string SourcePath(const std::string& name) const;
    /// The source folder as the bytes handed to core.
    std::string SourceFolderBytes() const;
    /// Browses the chosen files (two to six), or shows the one chosen as a full curve.
    void ShowChosen(bool newSelection);
    void ShowFullCurve();
    /// A request to read the chosen files from the source folder.
    LoadRequest ChosenFiles(const ReadOptions& options) const;

    AppContext& ctx_;
    /// The files the last command gathered from the source list (bytes of their names).
    std::vector<std::string> chosen_;
    /// Where the last browse page starts in the source list; paging goes on from it.
    int browsePageFirst_ = 0;
    QStringList volumes_;
    bool volumesListed_ = false;
    QString rootFolder_, root_;  // the last folder whose drive was looked up, and that drive
    QIcon folderOpen_, folderClosed_;
    Side source_;
    Side destination_;

    // Source side.
    QComboBox* sourceDrives_ = nullptr;
    QListWidget* sourceFiles_ = nullptr;
    QListWidget* sourceFolders_ = nullptr;
    QRadioButton* CurveMinimaOn = nullptr;
    QRadioButton* CurveMinimaOff = nullptr;
    QListWidget* lstSelectedFiles = nullptr;
    QRadioButton* optRetract = nullptr;
    QRadioButton* optExtend = nullptr;
    QRadioButton* optFull = nullptr;
    QPushButton* cmdShowFull = nullptr;
    // Destination side.
    QComboBox* destinationDrives_ = nullptr;
    QListWidget* destinationFiles_ = nullptr;
    QListWidget* destinationFolders_ = nullptr;
    QLineEdit* txtConvFileName = nullptr;
    QLabel* lblHelp = nullptr;

    QAction* mnuExit = nullptr;
    QAction* mnuBrowse = nullptr;
    QAction* mnuOverlay = nullptr;
    std::array<QAction*, 2> mnuOption{};
    QAction* mnuProcess = nullptr;
    QAction* mnuFitSelected = nullptr;
    QAction* mnuFitFolder = nullptr;
    QAction* mnuOpenForceMap = nullptr;
    QAction* mnuInfo = nullptr;   // the about window
    QAction* mnuUsing = nullptr;  // the main window's help
    QAction* mnuFitHelp = nullptr;
    QAction* mnuAbout = nullptr;  // the version window
};

}  // namespace kaldex
