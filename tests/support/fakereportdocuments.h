// A stand-in for report documents in window tests: keeps each call, answers as told.
#pragma once

#include <vector>

#include "reports/reportdocument.h"

namespace kaldex {

// Keeps each CreateReport and OpenInWordProcessor call in order in the public vectors and returns
// the answers set in the public fields; by default a report is made at a fixed path with no error
// and opening succeeds.
class FakeReportDocuments : public ReportDocuments {
  public:
    struct CreateCall {
        QImage image;
        QString comment;
        QString folder;
    };

    QString ReportFolder() const override { return reportFolder; }
    ReportResult CreateReport(const QImage& image, const QString& comment,
                              const QString& folder) override {
        creates.push_back({image, comment, folder});
        return createResult;
    }
    bool OpenInWordProcessor(const QString& path) override {
        opened.push_back(path);
        return openResult;
    }

    std::vector<CreateCall> creates;
    std::vector<QString> opened;
    // Path first, then an empty error, as the Ok result a window expects.
    ReportResult createResult{QStringLiteral("/reports/report-1.rtf"), {}};
    bool openResult = true;
    QString reportFolder = QStringLiteral("/home/user/Documents");
};

}  // namespace kaldex
