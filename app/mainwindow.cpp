/*
 * Builds and runs the main window: two sides, each with a drive box, a folder list and a file
 * list, plus the selected-files list, the overlay and minima options, the conversion file name and
 * the menus. The constructor creates the controls, menus and hints, anchors them for resizing,
 * lists the start folder on both sides, and only then connects the signals. A folder change passes
 * through ShowFolder or ShowListing into ShowDrive, FillFolderList and FillFileList. The source
 * file list also republishes its names to ctx_.data.source for the browse window. File rows keep
 * the raw name bytes in Qt::UserRole, so names that are not UTF-8 still select and open, and a
 * force volume is expanded into one row per curve.
 */
#include "app/mainwindow.h"

#include <sys/stat.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>
#include <set>

#include "core/folderlisting.h"
#include "core/forcemap.h"
#include "widgets/controls.h"
#include "widgets/menushortcuts.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Ties of the case-insensitive compare are broken by the case-sensitive order, which keeps the
// ordering strict for std::sort. For example, "A" and "a" compare equal ignoring case, so a < b
// decides and "A" (code 65) sorts before "a" (code 97).
bool LessCaseInsensitive(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

/// The bytes of a listed file's name (kept with its row; the row's text may show replacement
/// characters).
std::string NameBytes(const QListWidgetItem* item) {
    // Every row of the file lists and of lstSelectedFiles stores its name bytes under
    // Qt::UserRole, so matching by bytes works even when the shown text cannot be decoded.
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

QString CleanFolder(const QString& folder) {
    // absolutePath resolves a relative folder against the current directory, and cleanPath drops
    // ".", ".." and trailing separators. For example, "data/../runs/" becomes "<current>/runs".
    return QDir::cleanPath(QDir(folder).absolutePath());
}

/// A folder glyph drawn in code: a theme lookup and the image plugins it loads would slow the
/// start. An open folder shows its lighter front flap.
QIcon FolderIcon(bool open) {
    // The painter draws straight onto the transparent pixmap, so the corners outside the shapes
    // stay see-through.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(224, 176, 48));
    p.drawRect(1, 3, 6, 2);   // tab
    p.drawRect(1, 4, 13, 9);  // body
    if (open) {
        p.setBrush(QColor(255, 224, 112));
        // The flap's corners run from 3 and 15 at y 7 down to 13 and 1 at y 13, a slanted front
        // over the body's lower part.
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    }
    return QIcon(pixmap);
}

/// Folder paths from the root down to folder.
QStringList Ancestry(const QString& folder) {
    // Each path is prepended, so the root comes first. The loop ends at the root, or wherever cdUp
    // fails. For example, "/srv/data/run1" gives "/", "/srv", "/srv/data", "/srv/data/run1".
    QStringList chain;
    QDir dir(folder);
    for (;;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    return chain;
}

}  // namespace

// Delegates to the full constructor with the home folder as the start folder.
MainWindow::MainWindow(AppContext& ctx, QWidget* parent)
    : MainWindow(ctx, QDir::homePath(), parent) {}

// The window flags leave out the close button. closeEvent still treats any close as Exit.
MainWindow::MainWindow(AppContext& ctx, const QString& startFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KALDEX - Force Curve Conversion "));
    setFont(ui::SansFont(8.25, true, true));
    // MakeResizable reads the geometries that CreateControls places, and CreateHints needs the
    // controls to exist, so these calls keep this order.
    CreateControls();
    CreateMenus();
    ui::KeepMenuShortcuts(this);
    CreateHints();
    MakeResizable();

    // The icons and both Side records must be ready before ShowStartFolder, since FillFolderList
    // draws with the icons and every list is reached through a Side.
    folderOpen_ = FolderIcon(true);
    folderClosed_ = FolderIcon(false);
    // Side copies the widget pointers, so it has to follow CreateControls; before that the
    // pointers are still nullptr.
    source_ = Side{sourceDrives_, sourceFolders_, sourceFiles_, {}};
    destination_ = Side{destinationDrives_, destinationFolders_, destinationFiles_, {}};
    // Looking up every volume may wait on slow or network drives: not before the window shows.
    sourceDrives_->installEventFilter(this);
    destinationDrives_->installEventFilter(this);

    txtConvFileName->setText(QStringLiteral("KALDEX.dat"));
    // This runs before any connect below, so listing the start folder cannot trigger the drive or
    // folder handlers.
    ShowStartFolder(startFolder);

    // Each lambda passes the member Side itself, so the handler updates the side's stored folder
    // in place.
    connect(sourceDrives_, &QComboBox::currentIndexChanged, this,
            [this] { OnDriveChange(source_); });
    connect(destinationDrives_, &QComboBox::currentIndexChanged, this,
            [this] { OnDriveChange(destination_); });
    connect(sourceFolders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OnFolderActivated(source_, item); });
    connect(destinationFolders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OnFolderActivated(destination_, item); });
    connect(sourceFiles_, &QListWidget::itemDoubleClicked, this, &MainWindow::OnFileDoubleClick);
    // toggled fires for the button being switched off as well as the one switched on. Reacting
    // only to `on` runs one handler per change in the exclusive group.
    connect(optRetract, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnRetract();
    });
    connect(optExtend, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnExtend();
    });
    connect(optFull, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnFull();
    });
    connect(cmdShowFull, &QPushButton::clicked, this, &MainWindow::OnShowFull);
    connect(mnuExit, &QAction::triggered, this, &MainWindow::OnExit);
    connect(mnuBrowse, &QAction::triggered, this, &MainWindow::OnBrowse);
    connect(mnuOverlay, &QAction::triggered, this, &MainWindow::OnOverlay);
    connect(mnuOption[0], &QAction::triggered, this, [this] { OnOption(0); });
    connect(mnuOption[1], &QAction::triggered, this, [this] { OnOption(1); });
    connect(mnuProcess, &QAction::triggered, this, &MainWindow::OnProcess);
    connect(mnuInfo, &QAction::triggered, this, [this] { ctx_.windows.ShowAbout(); });
    connect(mnuUsing, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::UsingKaldex); });
    connect(mnuAbout, &QAction::triggered, this, [this] { ctx_.windows.ShowVersion(); });
    connect(mnuFitHelp, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Fitting); });
    connect(mnuFitSelected, &QAction::triggered, this, &MainWindow::OnFitSelected);
    connect(mnuOpenForceMap, &QAction::triggered, this, &MainWindow::OnOpenForceMap);
    connect(mnuFitFolder, &QAction::triggered, this,
            [this] { ctx_.windows.FitSourceFolder(this); });
    // Whenever the stored curve set changes, lstSelectedFiles is refilled from it.
    connect(&ctx_.notifier, &Notifier::curveSetChanged, this, &MainWindow::ShowCurrentSet);
}

void MainWindow::MakeResizable() {
    QWidget* client = centralWidget();
    // 9375 by 5730 is the area the controls are placed in: lblHelp spans 0 to 9375 across and ends
    // at 5400 + 330 = 5730.
    auto* resizer = new ui::Resizer(this, client, 9375, 5730);
    // Each side keeps its controls at their fractions of its width. Lists, drive boxes and the
    // file name box share its width; captions, option frames and buttons keep their size, so
    // their texts stay whole in a narrow window (which scrolls instead).
    const int middle = ui::Px(4680);
    const double sourceLeft = ui::Px(120), sourceWidth = ui::Px(4095);
    const double destinationLeft = ui::Px(5760), destinationWidth = ui::Px(3495);
    const QWidget* lists[] = {sourceFiles_, sourceFolders_, destinationFiles_, destinationFolders_};
    const QWidget* widening[] = {sourceFiles_,        sourceFolders_,   destinationFiles_,
                                 destinationFolders_, lstSelectedFiles, sourceDrives_,
                                 destinationDrives_,  txtConvFileName};
    const int listsEnd = ui::Px(1800);
    for (QWidget* c : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // lblHelp spans both sides from left edge 0, which lies left of `middle`. It is handled on
        // its own so that it is not anchored as a source control.
        if (c == lblHelp) {
            resizer->Follow(c, {0, 1, 1, 0});
            continue;
        }
        const QRect g = c->geometry();
        // A control belongs to the source side when its left edge lies left of `middle`. The two
        // sides' anchors differ only in their first value: 0 for the source, 0.5 for the
        // destination.
        const bool source = g.left() < middle;
        const ui::Anchor side = source ? ui::Anchor{0, 0.5, 0, 1} : ui::Anchor{0.5, 0.5, 0, 1};
        const double left = source ? sourceLeft : destinationLeft;
        const double width = source ? sourceWidth : destinationWidth;
        const bool list = std::find(std::begin(lists), std::end(lists), c) != std::end(lists);
        // The lists take the extra height; what lies below them follows the bottom edge.
        const double fy0 = list || g.top() < listsEnd ? 0 : 1;
        const double fy1 = list ? 1 : fy0;
        // fx0 is the control's left edge as a fraction of its side's width. For example, a control
        // 10 pixels right of the side's left edge on a 100-pixel-wide side gets 0.1.
        const double fx0 = (g.left() - left) / width;
        const bool widens =
            std::find(std::begin(widening), std::end(widening), c) != std::end(widening);
        // Widening controls also follow their right edge, as a second fraction. All others are
        // pinned at one point and keep their size.
        resizer->Follow(c, widens ? side.Span(fx0, (g.right() + 1 - left) / width, fy0, fy1)
                                  : side.At(fx0, fy0));
    }
    // Deep folders and long names show both their ends rather than a sideways scroll bar that
    // leaves a small list a row or two.
    for (QListWidget* list :
         {sourceFiles_, sourceFolders_, destinationFiles_, destinationFolders_, lstSelectedFiles})
        ui::ElideRowsInTheMiddle(list);
}

// Every control is placed with design coordinates and given the object name from the layout it
// mirrors. MakeResizable later scales from these positions.
void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kTeal);
    setCentralWidget(client);

    auto* sourceCaption = ui::Named(new QLabel(QStringLiteral("Source "), client), "Label1");
    ui::Place(sourceCaption, 1320, 120);
    sourceDrives_ = ui::Named(new QComboBox(client), "Drive1");
    ui::Place(sourceDrives_, 120, 480, 3495, 315);
    sourceFiles_ = ui::Named(new QListWidget(client), "File1");
    // Extended selection lets several source files be chosen at once for browsing, overlaying and
    // fitting.
    sourceFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::Place(sourceFiles_, 120, 840, 1695, 1980);
    sourceFolders_ = ui::Named(new QListWidget(client), "Dir1");
    ui::Place(sourceFolders_, 1920, 840, 1695, 930);

    auto* minimaFrame =
        ui::Named(new QGroupBox(QStringLiteral("Register Curve Minima"), client), "Frame1");
    ui::Place(minimaFrame, 1920, 2040, 2295, 975);
    CurveMinimaOn =
        ui::Named(new QRadioButton(QStringLiteral("Enabled"), minimaFrame), "CurveMinimaOn");
    ui::Place(CurveMinimaOn, 240, 240);
    CurveMinimaOff =
        ui::Named(new QRadioButton(QStringLiteral("Disabled"), minimaFrame), "CurveMinimaOff");
    ui::Place(CurveMinimaOff, 240, 600);
    // Minima registration starts enabled.
    CurveMinimaOn->setChecked(true);

    auto* selectedCaption =
        ui::Named(new QLabel(QStringLiteral("Selected Files"), client), "Label4");
    ui::Place(selectedCaption, 240, 3000);
    lstSelectedFiles = ui::Named(new QListWidget(client), "lstSelectedFiles");
    ui::Place(lstSelectedFiles, 120, 3240, 1695, 840);

    auto* overlayFrame =
        ui::Named(new QGroupBox(QStringLiteral("Overlay Graph"), client), "Frame2");
    ui::Place(overlayFrame, 1920, 3120, 2295, 1335);
    optRetract =
        ui::Named(new QRadioButton(QStringLiteral("Retraction"), overlayFrame), "optRetract");
    ui::Place(optRetract, 240, 240);
    optExtend = ui::Named(new QRadioButton(QStringLiteral("Extension"), overlayFrame), "optExtend");
    ui::Place(optExtend, 240, 600);
    optFull = ui::Named(new QRadioButton(QStringLiteral("Full"), overlayFrame), "optFull");
    ui::Place(optFull, 240, 960);
    // optRetract is checked before its toggled signal is connected, so OnRetract does not run
    // here. The initial state is set directly to match it: Show is disabled and Enabled stays
    // usable.
    optRetract->setChecked(true);
    cmdShowFull = ui::Named(new QPushButton(QStringLiteral("Show"), overlayFrame), "cmdShowFull");
    ui::Place(cmdShowFull, 1320, 960, 855, 255);
    cmdShowFull->setEnabled(false);

    auto* destinationCaption =
        ui::Named(new QLabel(QStringLiteral("Destination "), client), "Label2");
    ui::Place(destinationCaption, 6840, 120);
    destinationDrives_ = ui::Named(new QComboBox(client), "Drive2");
    ui::Place(destinationDrives_, 5760, 480, 3495, 315);
    destinationFiles_ = ui::Named(new QListWidget(client), "File2");
    ui::Place(destinationFiles_, 5760, 840, 1695, 1590);
    destinationFolders_ = ui::Named(new QListWidget(client), "Dir2");
    ui::Place(destinationFolders_, 7560, 840, 1695, 930);
    auto* fileNameCaption =
        ui::Named(new QLabel(QStringLiteral("Destination Filename"), client), "Label3");
    ui::Place(fileNameCaption, 5760, 2520);
    txtConvFileName = ui::Named(new QLineEdit(client), "txtConvFileName");
    ui::Place(txtConvFileName, 5760, 2760, 2895, 285);
    // The filter makes a double-click or a left-drag select the whole file name (see eventFilter).
    txtConvFileName->installEventFilter(this);

    lblHelp = ui::Named(new QLabel(client), "lblHelp");
    lblHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui::SetBackground(lblHelp, ui::kGrey);
    // The layout's 345 twips run a pixel past the window's bottom edge: it ends at the edge.
    ui::Place(lblHelp, 0, 5400, 9375, 330);
}

void MainWindow::CreateMenus() {
    QMenu* mnuFile = ui::Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    // Exit is bound to Ctrl+X. KeepMenuShortcuts in the constructor runs after all menus exist.
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("E&xit"), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnuDisplay =
        ui::Named(menuBar()->addMenu(QStringLiteral("&Display Force Curves")), "mnuDisplay");
    mnuBrowse = ui::NamedAction(mnuDisplay, QStringLiteral("&Browse"), "mnuBrowse",
                                QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuDisplay->addSeparator();
    mnuOverlay = ui::NamedAction(mnuDisplay, QStringLiteral("&Overlay"), "mnuOverlay",
                                 QKeySequence(Qt::CTRL | Qt::Key_O));

    QMenu* mnuConvert = ui::Named(menuBar()->addMenu(QStringLiteral("&Convert")), "mnuConvert");
    QMenu* mnuOptions = ui::Named(mnuConvert->addMenu(QStringLiteral("Options")), "mnuOptions");
    // A QActionGroup is exclusive by default, so exactly one of the two format items is checked,
    // CSV at start.
    auto* format = new QActionGroup(this);
    mnuOption[0] =
        ui::NamedAction(mnuOptions, QStringLiteral("CSV (comma-delimited)"), "mnuOption0");
    mnuOption[1] = ui::NamedAction(mnuOptions, QStringLiteral("Tab (tab-delimited)"), "mnuOption1");
    for (QAction* item : mnuOption) {
        item->setCheckable(true);
        format->addAction(item);
    }
    mnuOption[0]->setChecked(true);
    mnuProcess = ui::NamedAction(mnuConvert, QStringLiteral("Process"), "mnuProcess");

    // The same fits as the browse window's Fit menu, of the source list's selection or folder.
    QMenu* mnuFit = ui::Named(menuBar()->addMenu(QStringLiteral("F&it")), "mnuFit");
    mnuFitSelected = ui::NamedAction(mnuFit, QStringLiteral("Fit &Selected"), "mnuFitSelected");
    mnuFitFolder = ui::NamedAction(mnuFit, QStringLiteral("Fit &Folder"), "mnuFitFolder");
    mnuFit->addSeparator();
    mnuOpenForceMap =
        ui::NamedAction(mnuFit, QStringLiteral("Open Force &Map..."), "mnuOpenForceMap");

    QMenu* mnuHelp = ui::Named(menuBar()->addMenu(QStringLiteral("&Help")), "mnuHelp");
    mnuInfo = ui::NamedAction(mnuHelp, QStringLiteral("&About"), "mnuInfo");
    mnuUsing = ui::NamedAction(mnuHelp, QStringLiteral("&Using KALDEX"), "mnuUsing");
    mnuFitHelp = ui::NamedAction(mnuHelp, QStringLiteral("&Fitting Contact Models"), "mnuFitHelp");
    mnuAbout = ui::NamedAction(mnuHelp, QStringLiteral("&Version"), "mnuAbout");
}

void MainWindow::CreateHints() {
    // Each hint text is shown in lblHelp for its control.
    ui::SetStatusHint(lstSelectedFiles, lblHelp, QStringLiteral("List of selected files "));
    ui::SetStatusHint(optFull, lblHelp, QStringLiteral("View entire force curve"));
    ui::SetStatusHint(optExtend, lblHelp, QStringLiteral("View extension traces only"));
    ui::SetStatusHint(optRetract, lblHelp, QStringLiteral("View retraction traces only"));
    ui::SetStatusHint(txtConvFileName, lblHelp,
                      QStringLiteral("Filename for converted force curve data "));
    ui::SetStatusHint(
        CurveMinimaOn, lblHelp,
        QStringLiteral("Use this option to overlay force curves with minima registration"));
    ui::SetStatusHint(
        CurveMinimaOff, lblHelp,
        QStringLiteral("Use this option to overlay force curves without minima registration"));
    ui::SetStatusHint(
        cmdShowFull, lblHelp,
        QStringLiteral(
            "Display the selected force curve with its extension and retraction traces"));
}

void MainWindow::StartUp() {
    // The data is reset before the date is read and before the set is shown, so both reflect the
    // fresh start-up values.
    ctx_.data.Reset();
    emit ctx_.notifier.commentChanged(
        QString::fromStdString(FormatDate(ctx_.data.CurrentDate(), "yy/m/d")));
    ShowCurrentSet();
}

// ---- Drive, folder and file lists ----

QString MainWindow::SourceFolder() const {
    // The folder is kept with '/' internally and converted to the platform's separators only here.
    return QDir::toNativeSeparators(source_.folder);
}

QString MainWindow::DestinationFolder() const {
    return QDir::toNativeSeparators(destination_.folder);
}

bool MainWindow::SetSourceFolder(const QString& folder) {
    return ShowFolder(source_, folder);
}

bool MainWindow::SetDestinationFolder(const QString& folder) {
    return ShowFolder(destination_, folder);
}

namespace {
// The raw argument is tested for emptiness because CleanFolder("") would resolve to the current
// directory. The info checks reject files, and folders whose entries cannot be read.
bool ReadableFolder(const QString& folder, const QString& path) {
    const QFileInfo info(path);
    return !folder.isEmpty() && info.isDir() && info.isReadable() && QDir(path).isReadable();
}
}  // namespace

MainWindow::Listing MainWindow::ListFolder(const QString& folder) {
    Listing listing;
    // Only subfolders are read, without "." and "..". Hidden folders are left out, because the
    // filter lacks QDir::Hidden.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) listing.folders << entry.fileName();
    std::sort(listing.folders.begin(), listing.folders.end(), LessCaseInsensitive);
    listing.files = ListFiles(folder);
    return listing;
}

// An unreadable start folder falls back to the home folder, which is not tested again. One listing
// fills both sides, and the second ShowDrive reuses the drive looked up for the first.
void MainWindow::ShowStartFolder(const QString& folder) {
    QString path = CleanFolder(folder);
    if (!ReadableFolder(folder, path)) path = CleanFolder(QDir::homePath());
    const Listing listing = ListFolder(path);
    ShowListing(destination_, path, listing);
    ShowListing(source_, path, listing);
}

// On an unreadable folder the side's lists stay unchanged. ShowDrive puts the drive box back on
// the current folder's drive, which undoes a drive pick that led here.
bool MainWindow::ShowFolder(Side& side, const QString& folder) {
    const QString path = CleanFolder(folder);
    if (!ReadableFolder(folder, path)) {
        ShowDrive(side);
        return false;
    }
    ShowListing(side, path, ListFolder(path));
    return true;
}

void MainWindow::ShowListing(Side& side, const QString& path, const Listing& listing) {
    // side.folder is set first, because ShowDrive, FillFolderList and FillFileList all read it.
    side.folder = path;
    ShowDrive(side);
    FillFolderList(side, listing.folders);
    FillFileList(side, listing.files);
}

// A directory becomes the source folder directly. For a file, its folder must be readable first,
// and only then is the file's row looked up.
bool MainWindow::OpenPath(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return SetSourceFolder(info.absoluteFilePath());
    if (!info.isFile() || !SetSourceFolder(info.absolutePath())) return false;
    // A force volume is listed as its curves: its first selected, the map opened.
    const std::vector<std::string> places =
        MapCurvePlaces(QFile::encodeName(info.absoluteFilePath()).toStdString());
    // An ordinary file is selected by name, and false is returned when no row matches. For a force
    // volume, the row of its first curve (the name plus the first place) is selected, the map
    // window opens, and true is returned whether or not a row matched.
    if (places.empty()) return SelectSourceFile(info.fileName());
    SelectSourceFile(info.fileName() + QString::fromStdString(places.front()));
    ctx_.windows.ShowForceMap(this, QFile::encodeName(info.absoluteFilePath()).toStdString());
    return true;
}

bool MainWindow::OpenPathBytes(const QByteArray& path) {
    const QString decoded = QFile::decodeName(path);
    // When decoding and re-encoding gives back the same bytes, the path is handled as an ordinary
    // QString path.
    if (QFile::encodeName(decoded) == path) return OpenPath(decoded);
    // A file name that is not UTF-8: its folder, and there the row of the same bytes.
    const qsizetype slash = path.lastIndexOf('/');
    struct stat info {};
    if (slash < 0 || ::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !SetSourceFolder(QFile::decodeName(path.left(std::max<qsizetype>(slash, 1)))))
        return false;
    return SelectSourceBytes(path.mid(slash + 1).toStdString());
}

bool MainWindow::SelectSourceFile(const QString& name) {
    return SelectSourceBytes(QFile::encodeName(name).toStdString());
}

// This is a linear search by bytes, and the first match wins. The match becomes the only selected
// row, the current row, and is scrolled into view. When nothing matches, the selection is left as
// it was.
bool MainWindow::SelectSourceBytes(const std::string& bytes) {
    for (int i = 0; i < sourceFiles_->count(); ++i) {
        QListWidgetItem* item = sourceFiles_->item(i);
        if (NameBytes(item) != bytes) continue;
        sourceFiles_->clearSelection();
        sourceFiles_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        sourceFiles_->scrollToItem(item);
        return true;
    }
    return false;
}

void MainWindow::FillVolumes() {
    // The flag is set before the lookup, so later presses, keys or wheel turns never repeat it.
    if (volumesListed_) return;
    volumesListed_ = true;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) volumes_ << volume.rootPath();
    // One root mounted more than once appears once.
    volumes_.removeDuplicates();
    std::sort(volumes_.begin(), volumes_.end(), LessCaseInsensitive);
    for (Side* side : {&source_, &destination_}) {
        // FillDrives clears each box, so ShowDrive must follow to select the side's drive again.
        FillDrives(side->drives);
        ShowDrive(*side);
    }
}

void MainWindow::FillDrives(QComboBox* drive) {
    // Blocking signals keeps clear and addItem from firing currentIndexChanged, which would run
    // OnDriveChange and list a folder.
    const QSignalBlocker quiet(drive);
    drive->clear();
    // The item text uses native separators. The item data keeps the root path, which findData and
    // OnDriveChange use.
    for (const QString& root : volumes_) drive->addItem(QDir::toNativeSeparators(root), root);
}

void MainWindow::ShowDrive(const Side& side) {
    // A side with no folder yet (before its first listing) leaves its drive box untouched.
    if (side.folder.isEmpty()) return;
    const QSignalBlocker quiet(side.drives);
    // Finding a folder's drive reads the mount table: once for both sides of a start.
    if (side.folder != rootFolder_) {
        rootFolder_ = side.folder;
        root_ = QStorageInfo(side.folder).rootPath();
    }
    const QString root = root_;
    int index = side.drives->findData(root);
    // Until FillVolumes has run, and for a drive it did not list, the folder's own drive is
    // appended so that it can be shown.
    if (index < 0) {
        side.drives->addItem(QDir::toNativeSeparators(root), root);
        index = side.drives->count() - 1;
    }
    side.drives->setCurrentIndex(index);
}

// Each row of the folder chain gets the open icon and two spaces of indent per level. The root
// shows its full native path and every deeper row shows only its name. Subfolders follow one level
// deeper with the closed icon. Every row keeps its full path in Qt::UserRole for
// OnFolderActivated.
void MainWindow::FillFolderList(const Side& side, const QStringList& subfolders) {
    QListWidget* list = side.folders;
    list->clear();
    const QIcon& open = folderOpen_;
    const QIcon& closed = folderClosed_;
    const QStringList chain = Ancestry(side.folder);
    int depth = 0;
    for (const QString& path : chain) {
        const QString name =
            depth == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, QString(2 * depth, QLatin1Char(' ')) + name, list);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // The last chain row is the folder itself, which becomes the current row.
    list->setCurrentRow(list->count() - 1);
    // After the loop, depth equals the chain length. For "/srv/data" the rows are "/", "  srv" and
    // "    data", and the subfolders get six spaces.
    const QString indent(2 * depth, QLatin1Char(' '));
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, indent + name, list);
        item->setData(Qt::UserRole, QDir(side.folder).filePath(name));
    }
}

MainWindow::FileEntries MainWindow::ListFiles(const QString& folder) {
    // Read by bytes: a name that is not UTF-8 is shown with replacement characters and still
    // opens its own file.
    FileEntries entries;
    for (std::string& bytes : RegularFileNames(QFile::encodeName(folder).toStdString())) {
        const QByteArray raw = QByteArray::fromStdString(bytes);
        entries.push_back({QFile::decodeName(raw), std::move(bytes)});
    }
    // Names that decode to the same text (for example, two with replacement characters) are
    // ordered by their bytes, so the listing order is fixed.
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return a.shown != b.shown ? LessCaseInsensitive(a.shown, b.shown) : a.bytes < b.bytes;
    });
    // A force volume is listed as its curves, NAME[row,column] in grid order, each opened and
    // paged as a file is.
    FileEntries listed;
    listed.reserve(entries.size());
    const std::string folderBytes = QFile::encodeName(folder).toStdString();
    for (FileEntry& e : entries) {
        const std::vector<std::string> places = MapCurvePlaces(JoinPath(folderBytes, e.bytes));
        // Each place is appended to both the shown text and the bytes. A volume with three places
        // gives three rows and no row for the file itself.
        for (const std::string& place : places)
            listed.push_back({e.shown + QString::fromLatin1(place), e.bytes + place});
        // The move happens only when no place was appended, so e's bytes are not read after being
        // moved.
        if (places.empty()) listed.push_back(std::move(e));
    }
    return listed;
}

void MainWindow::FillFileList(const Side& side, const FileEntries& entries, bool keepSelection) {
    std::set<std::string> selected;
    // The selected names are collected before clear() and matched by bytes afterward. Names that
    // have vanished are simply not selected again.
    if (keepSelection)
        for (int i = 0; i < side.files->count(); ++i)
            if (side.files->item(i)->isSelected()) selected.insert(NameBytes(side.files->item(i)));
    side.files->clear();
    for (const FileEntry& e : entries) {
        auto* item = new QListWidgetItem(e.shown, side.files);
        item->setData(Qt::UserRole, QByteArray::fromStdString(e.bytes));
        if (selected.count(e.bytes)) item->setSelected(true);
    }
    // The stored file bytes are pushed in the same order as the rows, so a row's index in
    // sourceFiles_ is also its index in ctx_.data.source.files.
    if (side.files == sourceFiles_) {
        // The browse window pages through this listing.
        ctx_.data.source.folder = SourceFolderBytes();
        ctx_.data.source.files.clear();
        for (const FileEntry& e : entries) ctx_.data.source.files.push_back(e.bytes);
    }
}

void MainWindow::RefreshSourceFiles() {
    // One listing serves both sides when they show the same folder.
    const FileEntries entries = ListFiles(source_.folder);
    FillFileList(source_, entries, true);
    // The destination is refilled only when it shows the very same folder, reusing the source
    // listing.
    if (destination_.folder == source_.folder) FillFileList(destination_, entries, true);
}

void MainWindow::OnDriveChange(Side& side) {
    // The drive item's data holds the root path, not the shown native text.
    const QString root = side.drives->currentData().toString();
    // A drive that cannot be read keeps the folder; the drive list follows the folder again.
    ShowFolder(side, root);
}

void MainWindow::OnFolderActivated(Side& side, QListWidgetItem* item) {
    // A null item is ignored. Otherwise the row's stored full path is opened, whether it is an
    // ancestor or a subfolder.
    if (item) ShowFolder(side, item->data(Qt::UserRole).toString());
}

// The range is clipped to the list's rows and added to the current selection. For example, first
// -2 and last 10 on five rows select rows 0 to 4. On an empty list last becomes -1, so nothing is
// selected, but the optional clear still happens.
void MainWindow::SelectFileRange(int first, int last, bool deselectOthers) {
    if (deselectOthers) sourceFiles_->clearSelection();
    first = std::max(first, 0);
    last = std::min(last, sourceFiles_->count() - 1);
    if (first > last) return;
    const QItemSelection range(sourceFiles_->model()->index(first, 0),
                               sourceFiles_->model()->index(last, 0));
    sourceFiles_->selectionModel()->select(range, QItemSelectionModel::Select);
}

// As in the file lists, the text is the decoded name and Qt::UserRole holds the raw bytes.
void MainWindow::ShowSelectedNames(const std::vector<std::string>& names) {
    lstSelectedFiles->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(name)),
                                         lstSelectedFiles);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

void MainWindow::ShowCurrentSet() {
    ShowSelectedNames(ctx_.data.set.names);
}

// ---- Options, format and text box ----

void MainWindow::OnRetract() {
    // Retraction allows minima registration again, but leaves the Disabled button checked if
    // Extension had forced it.
    cmdShowFull->setEnabled(false);
    CurveMinimaOn->setEnabled(true);
}

void MainWindow::OnExtend() {
    cmdShowFull->setEnabled(false);
    // Extension forces registration off and locks the Enabled button until Retraction is chosen
    // again.
    CurveMinimaOff->setChecked(true);
    CurveMinimaOn->setEnabled(false);
}

void MainWindow::OnFull() {
    // Only Full offers Show. The minima buttons are left as they are.
    cmdShowFull->setEnabled(true);
}

void MainWindow::OnFileDoubleClick() {
    // A force volume's curve opens its map, where every curve is a click away.
    if (const QListWidgetItem* item = sourceFiles_->currentItem()) {
        const std::string path = SourcePath(NameBytes(item));
        if (MapFileOf(path)) {
            ctx_.windows.ShowForceMap(this, path);
            return;
        }
    }
    // Checking Full fires toggled, which runs OnFull and enables Show, before the curve is shown.
    optFull->setChecked(true);
    OnShowFull();
}

void MainWindow::OnOpenForceMap() {
    // The dialog starts in the source folder. A cancelled dialog returns an empty path, and
    // nothing opens.
    const QString path =
        ctx_.dialogs.OpenFileName(this, QStringLiteral("Open Force Map"), source_.folder,
                                  QStringLiteral("Force Maps (*.spm)|*.spm|All Files (*.*)|*.*"));
    if (!path.isEmpty()) ctx_.windows.ShowForceMap(this, QFile::encodeName(path).toStdString());
}

void MainWindow::OnFitSelected() {
    std::vector<std::string> paths;
    // The paths follow list order. An empty selection still passes an empty list to FitSelected.
    for (int i = 0; i < sourceFiles_->count(); ++i) {
        const QListWidgetItem* item = sourceFiles_->item(i);
        if (item->isSelected()) paths.push_back(SourcePath(NameBytes(item)));
    }
    ctx_.windows.FitSelected(this, std::move(paths));
}

void MainWindow::OnOption(int index) {
    // The items form an exclusive group, so choosing the checked one again changes nothing.
    ctx_.data.ConvertAsCsv = index == 0;
    mnuOption[index]->setChecked(true);
}

void MainWindow::OnExit() {
    // Ends at once: exit() leaves the event loop without asking any window to close.
    QCoreApplication::exit(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sourceDrives_ || watched == destinationDrives_) {
        const QEvent::Type t = event->type();
        // The filter runs before the combo box sees the event, so the volumes are in the list
        // before its popup opens. The event is not consumed.
        if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress || t == QEvent::Wheel)
            FillVolumes();
    }
    if (watched == txtConvFileName) {
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        const bool dragged = event->type() == QEvent::MouseMove &&
                             (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
        // Consuming a double-click or a left-button drag stops the line edit's own word or partial
        // selection, so the file name is always selected whole.
        if (doubleClick || dragged) {
            txtConvFileName->selectAll();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // No close box; should the window manager close the window anyway, it is Exit.
    event->accept();
    OnExit();
}

}  // namespace kaldex
