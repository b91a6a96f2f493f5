// Reading a PDF back with poppler's tools (pdftotext, pdftoppm), for the printing tests.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace kaldex::pdftools {

#ifdef KALDEX_PDFTOTEXT
/// A word of page 1 with its box in points (pdftotext -bbox).
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<Word> PdfWords(const QString& pdf) {
    QProcess run;
    run.start(KALDEX_PDFTOTEXT, {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    run.waitForFinished(30000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

/// The text of page 1, lines as pdftotext lays them out.
inline QString PdfText(const QString& pdf) {
    QProcess run;
    run.start(KALDEX_PDFTOTEXT, {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

/// Page 1 rendered in grey at the given dots per inch, written into dir.
inline QImage PdfPage(const QString& pdf, int dpi, const QString& dir) {
    QProcess run;
    run.start(KALDEX_PDFTOPPM, {"-png", "-gray", "-r", QString::number(dpi), "-f", "1", "-l", "1",
                                "-singlefile", pdf, dir + "/page"});
    run.waitForFinished(30000);
    return QImage(dir + "/page.png");
}

/// A dot darker than light grey.
inline bool Dark(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y)) < 200;
}

/// The first row in which nine tenths of the dots between left and left + width are dark: the
/// top edge of a frame that starts there; -1 when there is none.
inline int FrameTop(const QImage& page, int left, int width) {
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = left + 2; x < left + width - 2; ++x) run += Dark(page, x, y);
        if (run > width * 9 / 10) return y;
    }
    return -1;
}

/// Pages of the document (pdftotext counts a form feed after each).
inline int PdfPages(const QString& pdf) {
    QProcess run;
    run.start(KALDEX_PDFTOTEXT, {pdf, "-"});
    run.waitForFinished(30000);
    return static_cast<int>(run.readAllStandardOutput().count('\f'));
}
#endif

}  // namespace kaldex::pdftools
