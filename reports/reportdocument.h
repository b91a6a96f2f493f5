// Report documents: a new RTF file holding a picture and a comment, opened in a word processor.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace kaldex {

struct ReportResult {
    QString path;   // the new document; empty on failure
    QString error;  // why it was not made, with the system's reason
    bool Ok() const { return !path.isEmpty(); }
};

/// What the windows' report commands need; a fake stands in for it in window tests.
class ReportDocuments {
  public:
    virtual ~ReportDocuments() = default;
    /// Where every window's new reports go and its Edit Existing dialog starts.
    virtual QString ReportFolder() const = 0;
    /// A new document in folder (never replacing a file) holding the comment as a paragraph
    /// (left out when empty) and then the image (left out when null), shown no wider than the
    /// text width between the default margins. An empty folder is ReportFolder().
    virtual ReportResult CreateReport(const QImage& image, const QString& comment,
                                      const QString& folder) = 0;
    /// Opens an existing document in a word processor, not waiting for it; false when the
    /// document does not exist or no word processor can be started.
    virtual bool OpenInWordProcessor(const QString& path) = 0;
};

/// A program tried for opening documents; the document's path follows its arguments.
struct WordProcessor {
    QString program;
    QStringList arguments;
};

/// RTF files on disk, opened by the first word processor of the list that starts.
class DesktopReportDocuments : public ReportDocuments {
  public:
    /// LibreOffice Writer, AbiWord, then the desktop's own choice (xdg-open).
    static std::vector<WordProcessor> DefaultWordProcessors();

    explicit DesktopReportDocuments(std::vector<WordProcessor> processors = DefaultWordProcessors())
        : processors_(std::move(processors)) {}

    /// The user's documents folder (made when missing), else the home folder.
    QString ReportFolder() const override;
    ReportResult CreateReport(const QImage& image, const QString& comment,
                              const QString& folder) override;
    bool OpenInWordProcessor(const QString& path) override;

  private:
    std::vector<WordProcessor> processors_;
};

}  // namespace kaldex
