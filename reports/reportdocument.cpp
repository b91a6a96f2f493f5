/*
 * Implements report documents on the desktop. The comment and an optional PNG of the image go into
 * an RtfDocument, which BuildRtf turns into text. That text is written to a new file in the chosen
 * folder under a name stamped with the current time. Each name is claimed by exclusive creation
 * before the atomic write. Opening walks the configured word processors until one starts.
 */
#include "reports/reportdocument.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include "core/atomicfile.h"
#include "core/rtf.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

constexpr int kMaxNameTries = 1000;
/// A letter page less the default margins of an RTF document (1.25 inches each side).
constexpr int kTextWidthTwips = 12240 - 2 * 1800;

std::vector<std::uint8_t> PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An image that cannot be encoded gives an empty byte list.
    if (!image.save(&buffer, "PNG")) return {};
    return {bytes.begin(), bytes.end()};
}

}  // namespace

QString DesktopReportDocuments::ReportFolder() const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath creates a missing documents folder; when there is none or it cannot be made, the home
    // folder is used.
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::homePath();
}

std::vector<WordProcessor> DesktopReportDocuments::DefaultWordProcessors() {
    return {{"libreoffice", {"--writer"}},
            {"soffice", {"--writer"}},
            {"abiword", {}},
            {"xdg-open", {}}};
}

ReportResult DesktopReportDocuments::CreateReport(const QImage& image, const QString& comment,
                                                  const QString& chosenFolder) {
    const QString folder = chosenFolder.isEmpty() ? ReportFolder() : chosenFolder;
    const QString where = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir())
        return {{}, QStringLiteral("Cannot create a report in %1: no such folder.").arg(where)};

    RtfDocument doc;
    doc.text = comment.toStdString();
    if (!image.isNull()) {
        doc.png = PngBytes(image);
        doc.widthTwips = image.width() * ui::kTwipsPerPixel;
        doc.heightTwips = image.height() * ui::kTwipsPerPixel;
        if (doc.widthTwips > kTextWidthTwips) {
            // A picture wider than the text width is scaled down keeping its aspect, so 17280 by
            // 12960 twips becomes 8640 by 6480. Integer division could give 0 for a very flat
            // picture, so the height is at least 1.
            doc.heightTwips = std::max(1, doc.heightTwips * kTextWidthTwips / doc.widthTwips);
            doc.widthTwips = kTextWidthTwips;
        }
    }
    const std::optional<std::string> rtf = BuildRtf(doc);
    if (!rtf) return {{}, QStringLiteral("Cannot create a report: the picture cannot be stored.")};

    // The name is claimed by creating the file exclusively, so no existing file is replaced;
    // the content then replaces the empty claim in one rename.
    const QString stem = QDir(folder).filePath(
        QStringLiteral("report-%1").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QString path =
            n == 1 ? stem + QStringLiteral(".rtf") : QStringLiteral("%1-%2.rtf").arg(stem).arg(n);
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a name that already exists moves on to the next; any other open failure stops
            // with the system's reason.
            if (QFileInfo::exists(path)) continue;
            return {{},
                    QStringLiteral("Cannot create %1: %2")
                        .arg(QDir::toNativeSeparators(path), claim.errorString())};
        }
        claim.close();
        const WriteStatus written = WriteFileAtomically(path.toStdString(), *rtf);
        if (!written) {
            // The empty claim is removed, so a failed write leaves no file behind.
            QFile::remove(path);
            return {
                {},
                QStringLiteral("Cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(path), QString::fromStdString(written.reason))};
        }
        return {path, {}};
    }
    return {{}, QStringLiteral("Cannot create a report in %1: too many reports.").arg(where)};
}

bool DesktopReportDocuments::OpenInWordProcessor(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    // An absolute path keeps the started program's working folder from mattering. startDetached
    // does not wait, and a program that cannot start moves on to the next.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const WordProcessor& p : processors_)
        if (QProcess::startDetached(p.program, p.arguments + QStringList{absolute})) return true;
    return false;
}

}  // namespace kaldex
