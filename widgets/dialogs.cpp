#include "widgets/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kaldex::ui {

namespace {

const QString kTitle = QStringLiteral("KALDEX");

QMessageBox::Icon QtIcon(Dialogs::Icon icon) {
    switch (icon) {
        case Dialogs::Icon::Information:
            return QMessageBox::Information;
        case Dialogs::Icon::Question:
            return QMessageBox::Question;
        case Dialogs::Icon::Exclamation:
            return QMessageBox::Warning;
        case Dialogs::Icon::Critical:
            return QMessageBox::Critical;
        case Dialogs::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QString SelectedFilter(const QString& qtFilter, int filterIndex) {
    const QStringList filters = qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (filterIndex < 1 || filterIndex > filters.size()) return {};
    return filters.at(filterIndex - 1);
}

}  // namespace

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            patterns << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
        }
        // Qt reads the patterns from the parentheses that end the name, so the name's own
        // pattern note is replaced by the translated patterns.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (open > 0 && name.endsWith(QLatin1Char(')'))) name = name.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

void QtDialogs::Message(QWidget* parent, const QString& text, const QString& detail, Icon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(kTitle);
    box.setText(text);
    box.setIcon(QtIcon(icon));
    // The file and the reason are read at once, not hidden behind a details button.
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::YesNo(QWidget* parent, const QString& text, Icon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(kTitle);
    box.setText(text);
    box.setIcon(QtIcon(icon));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                const QString& filter, int filterIndex) {
    const QString qtFilter = QtFileFilter(filter);
    QString selected = SelectedFilter(qtFilter, filterIndex);
    // Every caller asks its own question about an existing file ("File exists - Overwrite?" or
    // "- Append?"): the dialog's own would ask twice, and its No would cancel an append.
    return QFileDialog::getSaveFileName(parent, title, startPath, qtFilter, &selected,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& startPath,
                                const QString& filter, int filterIndex) {
    const QString qtFilter = QtFileFilter(filter);
    QString selected = SelectedFilter(qtFilter, filterIndex);
    return QFileDialog::getOpenFileName(parent, title, startPath, qtFilter, &selected);
}

}  // namespace kaldex::ui
