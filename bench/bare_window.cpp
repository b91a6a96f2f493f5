// The yardstick of the start-up figure: a bare Qt window with a list of FOLDER's entries.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::homePath();
    QMainWindow window;
    auto* list = new QListWidget(&window);
    list->addItems(QDir(folder).entryList(QDir::Files));
    window.setCentralWidget(list);
    window.show();
    return QApplication::exec();
}
