/*
 * The main window, built in code. It has a source pane and a destination pane, each with a drive
 * list, folder list and file list, plus overlay and minima options, a destination filename box,
 * menus and a hint bar. Each pane is a Side record that ties its three lists to the folder it
 * shows. ShowFolder is the one path that changes that folder and refreshes all three lists; the
 * drive list, folder activation and the public setters all reach it. Other handlers write to the
 * program data, or to other windows through the context, which may hold null pointers.
 */
#include "app/form1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

#include "widgets/controls.h"
#include "browse/form5.h"
#include "graph/form2.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Names are ordered without regard to case, and names that differ only in case fall back to
// case-sensitive order, so the order is total. For "b" and "B" the first compare gives 0, and then
// "B" comes first because upper-case letters have lower codes.
bool LessCaseInsensitive(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Makes a path absolute and removes "." and ".." parts, so the same folder is always held as the
// same text.
QString CleanFolder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

/// Folder paths from the root down to folder.
QStringList Ancestry(const QString& folder) {
    // Each step prepends the current absolute path and goes up with cdUp, stopping at the root or
    // when cdUp fails. For example, /home/user gives "/", "/home", "/home/user".
    QStringList chain;
    QDir dir(folder);
    for (;;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    return chain;
}

}  // namespace

Form1::Form1(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KALDEX - Force Curve Conversion "));
    setFont(ui::SansFont(8.25, true, true));
    createControls();
    createMenus();
    createHints();
    // The fixed size counts the menu bar, so the client area itself is 9375 × 5730 twips.
    SetFixedClientTwipSize(this, 9375, 5730, menuBar());

    // The folder stays empty until the first ShowFolder succeeds; ShowDrive does nothing while it
    // is empty.
    source_ = Side{Drive1, Dir1, File1, {}};
    destination_ = Side{Drive2, Dir2, File2, {}};
    // Only valid, ready volumes are kept. Duplicates are removed and the roots sorted, so both
    // drive lists show each root once, in the same order.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) volumes_ << volume.rootPath();
    volumes_.removeDuplicates();
    std::sort(volumes_.begin(), volumes_.end(), LessCaseInsensitive);
    // The drive lists are filled before any folder is set, because ShowDrive looks up a folder's
    // root among their items.
    FillDrives(Drive1);
    FillDrives(Drive2);

    txtConvFileName->setText(QStringLiteral("KALDEX.dat"));
    SetDestinationFolder(QDir::homePath());
    SetSourceFolder(QDir::homePath());

    // These signals are connected after the start-up fill and folder setting, so that setup never
    // runs Drive_Change.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive_Change(source_); });
    connect(Drive2, &QComboBox::currentIndexChanged, this, [this] { Drive_Change(destination_); });
    connect(Dir1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Dir_Activated(source_, item); });
    connect(Dir2, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Dir_Activated(destination_, item); });
    connect(File1, &QListWidget::itemDoubleClicked, this, &Form1::File1_DblClick);
    // toggled fires both for the button turned off and for the one turned on. Testing on runs each
    // handler only for the newly checked option.
    connect(optRetract, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optRetract_Click();
    });
    connect(optExtend, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optExtend_Click();
    });
    connect(optFull, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optFull_Click();
    });
    connect(cmdShowFull, &QPushButton::clicked, this, &Form1::cmdShowFull_Click);
    connect(mnuExit, &QAction::triggered, this, &Form1::mnuExit_Click);
    connect(mnuBrowse, &QAction::triggered, this, &Form1::BrowseFromFirstSelected);
    connect(mnuOverlay, &QAction::triggered, this, &Form1::mnuOverlay_Click);
    connect(mnuOption[0], &QAction::triggered, this, [this] { mnuOption_Click(0); });
    connect(mnuOption[1], &QAction::triggered, this, [this] { mnuOption_Click(1); });
    connect(mnuProcess, &QAction::triggered, this, &Form1::mnuProcess_Click);
}

void Form1::createControls() {
    client_ = new QWidget(this);
    SetBackground(client_, ui::kTeal);
    setCentralWidget(client_);

    Label1 = Named(new QLabel(QStringLiteral("Source "), client_), "Label1");
    ui::Place(Label1, 1320, 120);
    Drive1 = Named(new QComboBox(client_), "Drive1");
    ui::Place(Drive1, 120, 480, 3495, 315);
    File1 = Named(new QListWidget(client_), "File1");
    // Extended selection lets several source files be selected at once, which SelectFileRange also
    // relies on.
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::Place(File1, 120, 840, 1695, 1980);
    Dir1 = Named(new QListWidget(client_), "Dir1");
    ui::Place(Dir1, 1920, 840, 1695, 930);

    Frame1 = Named(new QGroupBox(QStringLiteral("Register Curve Minima"), client_), "Frame1");
    ui::Place(Frame1, 1920, 2040, 2295, 975);
    CurveMinimaOn = Named(new QRadioButton(QStringLiteral("Enabled"), Frame1), "CurveMinimaOn");
    ui::Place(CurveMinimaOn, 240, 240);
    CurveMinimaOff = Named(new QRadioButton(QStringLiteral("Disabled"), Frame1), "CurveMinimaOff");
    ui::Place(CurveMinimaOff, 240, 600);
    CurveMinimaOn->setChecked(true);

    Label4 = Named(new QLabel(QStringLiteral("Selected Files"), client_), "Label4");
    ui::Place(Label4, 240, 3000);
    lstSelectedFiles = Named(new QListWidget(client_), "lstSelectedFiles");
    ui::Place(lstSelectedFiles, 120, 3240, 1695, 840);

    Frame2 = Named(new QGroupBox(QStringLiteral("Overlay Graph"), client_), "Frame2");
    ui::Place(Frame2, 1920, 3120, 2295, 1335);
    optRetract = Named(new QRadioButton(QStringLiteral("Retraction"), Frame2), "optRetract");
    ui::Place(optRetract, 240, 240);
    optExtend = Named(new QRadioButton(QStringLiteral("Extension"), Frame2), "optExtend");
    ui::Place(optExtend, 240, 600);
    optFull = Named(new QRadioButton(QStringLiteral("Full"), Frame2), "optFull");
    ui::Place(optFull, 240, 960);
    optRetract->setChecked(true);
    cmdShowFull = Named(new QPushButton(QStringLiteral("Show"), Frame2), "cmdShowFull");
    ui::Place(cmdShowFull, 1320, 960, 855, 255);
    // Show starts disabled because Retraction is the starting option; only Full enables it.
    cmdShowFull->setEnabled(false);

    Label2 = Named(new QLabel(QStringLiteral("Destination "), client_), "Label2");
    ui::Place(Label2, 6840, 120);
    Drive2 = Named(new QComboBox(client_), "Drive2");
    ui::Place(Drive2, 5760, 480, 3495, 315);
    File2 = Named(new QListWidget(client_), "File2");
    ui::Place(File2, 5760, 840, 1695, 1590);
    Dir2 = Named(new QListWidget(client_), "Dir2");
    ui::Place(Dir2, 7560, 840, 1695, 930);
    Label3 = Named(new QLabel(QStringLiteral("Destination Filename"), client_), "Label3");
    ui::Place(Label3, 5760, 2520);
    txtConvFileName = Named(new QLineEdit(client_), "txtConvFileName");
    ui::Place(txtConvFileName, 5760, 2760, 2895, 285);
    // The filter changes how the filename box handles double-clicks and drags; see eventFilter.
    txtConvFileName->installEventFilter(this);

    lblHelp = Named(new QLabel(client_), "lblHelp");
    lblHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetBackground(lblHelp, ui::kGrey);
    ui::Place(lblHelp, 0, 5400, 9375, 345);
}

void Form1::createMenus() {
    mnuFile = Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExit = NamedAction(mnuFile, QStringLiteral("E&xit"), "mnuExit",
                          QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuDisplay = Named(menuBar()->addMenu(QStringLiteral("&Display Force Curves")), "mnuDisplay");
    mnuBrowse = NamedAction(mnuDisplay, QStringLiteral("&Browse"), "mnuBrowse",
                            QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuDisplay->addSeparator();
    mnuOverlay = NamedAction(mnuDisplay, QStringLiteral("&Overlay"), "mnuOverlay",
                             QKeySequence(Qt::CTRL | Qt::Key_O));

    mnuConvert = Named(menuBar()->addMenu(QStringLiteral("&Convert")), "mnuConvert");
    mnuOptions = Named(mnuConvert->addMenu(QStringLiteral("Options")), "mnuOptions");
    auto* format = new QActionGroup(this);
    mnuOption[0] = NamedAction(mnuOptions, QStringLiteral("CSV (comma-delimited)"), "mnuOption0");
    mnuOption[1] = NamedAction(mnuOptions, QStringLiteral("Tab (tab-delimited)"), "mnuOption1");
    for (QAction* item : mnuOption) {
        item->setCheckable(true);
        format->addAction(item);
    }
    mnuOption[0]->setChecked(true);
    mnuProcess = NamedAction(mnuConvert, QStringLiteral("Process"), "mnuProcess");

    mnuHelp = Named(menuBar()->addMenu(QStringLiteral("&Help")), "mnuHelp");
    mnuInfo = NamedAction(mnuHelp, QStringLiteral("&About"), "mnuInfo");
    mnuUsing = NamedAction(mnuHelp, QStringLiteral("&Using KALDEX"), "mnuUsing");
    mnuAbout = NamedAction(mnuHelp, QStringLiteral("&Version"), "mnuAbout");
}

void Form1::createHints() {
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

// Resets the program data, then writes the current date as yy/m/d into the comment labels of the
// graph and browse windows, but only those that already exist.
void Form1::StartUp() {
    ctx_.data.Reset();
    const QString date = QString::fromStdString(FormatDate(ctx_.data.CurrentDate(), "yy/m/d"));
    if (ctx_.form2) ctx_.form2->lblComments->setText(date);
    if (ctx_.form5) ctx_.form5->lblBrowseComments->setText(date);
}

// ---- Drive, folder and file lists ----

QString Form1::SourceFolder() const {
    // Returned with native separators; the stored folder keeps Qt's separators.
    return QDir::toNativeSeparators(source_.folder);
}

QString Form1::DestinationFolder() const {
    return QDir::toNativeSeparators(destination_.folder);
}

// Returns false and keeps the folder shown when the path is not a readable folder.
bool Form1::SetSourceFolder(const QString& folder) {
    return ShowFolder(source_, folder);
}

bool Form1::SetDestinationFolder(const QString& folder) {
    return ShowFolder(destination_, folder);
}

int Form1::FileCount() const {
    return File1->count();
}

bool Form1::ShowFolder(Side& side, const QString& folder) {
    const QString path = CleanFolder(folder);
    const QFileInfo info(path);
    // Empty text, a non-folder and an unreadable folder are all refused. The drive list is still
    // reset to the current folder's drive, which undoes a drive choice that led nowhere.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !QDir(path).isReadable()) {
        ShowDrive(side);
        return false;
    }
    side.folder = path;
    ShowDrive(side);
    FillFolderList(side);
    FillFileList(side);
    return true;
}

void Form1::FillDrives(QComboBox* drive) {
    // Signals are blocked so clearing and refilling the list never calls Drive_Change.
    const QSignalBlocker quiet(drive);
    drive->clear();
    // Each item shows native separators and keeps the plain root path as data, for findData in
    // ShowDrive.
    for (const QString& root : volumes_) drive->addItem(QDir::toNativeSeparators(root), root);
}

void Form1::ShowDrive(const Side& side) {
    if (side.folder.isEmpty()) return;
    const QSignalBlocker quiet(side.drive);
    // A root that is not among the listed volumes is appended, so the list can always show the
    // folder's drive.
    const QString root = QStorageInfo(side.folder).rootPath();
    int index = side.drive->findData(root);
    if (index < 0) {
        side.drive->addItem(QDir::toNativeSeparators(root), root);
        index = side.drive->count() - 1;
    }
    side.drive->setCurrentIndex(index);
}

void Form1::FillFolderList(const Side& side) {
    QListWidget* list = side.dir;
    list->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The ancestry lines get an open icon and two spaces of indent per level, and the root is
    // shown whole. For /home/user the lines are "/", "  home", "    user". Every item stores its
    // full path, which Dir_Activated passes to ShowFolder.
    const QStringList chain = Ancestry(side.folder);
    int depth = 0;
    for (const QString& path : chain) {
        const QString name =
            depth == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(open, QString(2 * depth, QLatin1Char(' ')) + name, list);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // The current row is the shown folder itself, which is the last ancestry line.
    list->setCurrentRow(list->count() - 1);
    // Subfolders come one level deeper, with a closed icon and the same sort. Hidden folders are
    // left out because QDir::Hidden is not requested.
    QStringList subfolders = QDir(side.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subfolders.begin(), subfolders.end(), LessCaseInsensitive);
    const QString indent(2 * depth, QLatin1Char(' '));
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, indent + name, list);
        item->setData(Qt::UserRole, QDir(side.folder).filePath(name));
    }
}

void Form1::FillFileList(const Side& side) {
    // Plain file names without paths, sorted like the folders.
    QStringList names = QDir(side.folder).entryList(QDir::Files);
    std::sort(names.begin(), names.end(), LessCaseInsensitive);
    side.file->clear();
    side.file->addItems(names);
}

void Form1::Drive_Change(Side& side) {
    const QString root = side.drive->currentData().toString();
    // A drive that cannot be read keeps the folder; the drive list follows the folder again.
    ShowFolder(side, root);
}

void Form1::Dir_Activated(Side& side, QListWidgetItem* item) {
    if (item) ShowFolder(side, item->data(Qt::UserRole).toString());
}

// Selects the rows first to last, clamped to the list, and adds them to any existing selection
// unless deselectOthers. With 5 files, 2..10 selects rows 2–4. A range that is empty after
// clamping selects nothing, but the earlier deselection still stands.
void Form1::SelectFileRange(int first, int last, bool deselectOthers) {
    if (deselectOthers) File1->clearSelection();
    first = std::max(first, 0);
    last = std::min(last, File1->count() - 1);
    if (first > last) return;
    const QItemSelection range(File1->model()->index(first, 0), File1->model()->index(last, 0));
    File1->selectionModel()->select(range, QItemSelectionModel::Select);
}

// ---- Options, format and text box ----

void Form1::optRetract_Click() {
    // Retraction allows minima registration again but does not turn it back on.
    cmdShowFull->setEnabled(false);
    CurveMinimaOn->setEnabled(true);
}

void Form1::optExtend_Click() {
    cmdShowFull->setEnabled(false);
    // Extension forces minima registration off and locks that choice.
    CurveMinimaOff->setChecked(true);
    CurveMinimaOn->setEnabled(false);
}

void Form1::optFull_Click() {
    cmdShowFull->setEnabled(true);
}

void Form1::File1_DblClick() {
    // If Full was not already checked, this fires toggled, which enables Show before the curve is
    // shown.
    optFull->setChecked(true);
    cmdShowFull_Click();
}

void Form1::mnuOption_Click(int index) {
    // The items form an exclusive group, so choosing the checked one again changes nothing.
    ctx_.data.ConvertAsCsv = index == 0;
    mnuOption[index]->setChecked(true);
}

void Form1::mnuExit_Click() {
    // Ends at once: exit() leaves the event loop without asking any window to close.
    QCoreApplication::exit(0);
}

// A double-click or a left-button drag in the filename box selects the whole name instead of a
// word or part of it. Returning true consumes the event, so the box never sees it.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtConvFileName) {
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        const bool dragged = event->type() == QEvent::MouseMove &&
                             (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
        if (doubleClick || dragged) {
            txtConvFileName->selectAll();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // No close box; should the window manager close the window anyway, it is Exit.
    event->accept();
    mnuExit_Click();
}

}  // namespace kaldex
