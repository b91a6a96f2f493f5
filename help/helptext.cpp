/*
 * Reads a named help text from the compiled-in resources and expands its directives line by line
 * into the final lines, which HelpText then joins into one string. The resources are registered on
 * the first call only.
 */
#include "help/helptext.h"

#include <QFile>

#include "core/contactmodel.h"
#include "core/distributor.h"

// Resources of a static library are registered by name, from the global namespace.
static void InitHelpResources() {
    Q_INIT_RESOURCE(helptexts);
}

namespace kaldex::help {

namespace {

// Includes nest at most four levels below the first file; a deeper or cyclic include expands to
// nothing.
constexpr int kMaxIncludeDepth = 4;
const QString kIncludePrefix = QStringLiteral("@include ");
const QString kModels = QStringLiteral("@models");

QString ModelList() {
    return QString::fromStdString(ModelsDescription());
}

QStringList Expand(const QString& name, int depth) {
    QFile file(QStringLiteral(":/help/texts/") + name);
    // An unknown name or a failed open gives an empty list, which is what makes HelpLines empty
    // for an unknown name.
    if (depth > kMaxIncludeDepth || !file.open(QIODevice::ReadOnly)) return {};
    QStringList raw = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Every line of the file ends with a newline, the last one too.
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
    QStringList lines;
    for (const QString& line : raw) {
        if (line.startsWith(kIncludePrefix))
            lines += Expand(line.mid(kIncludePrefix.size()), depth + 1);
        else if (line == QLatin1String("@contact"))
            lines << QString::fromUtf8(kMakerName) << QString::fromUtf8(kProjectPlace);
        else if (line == QLatin1String("@updates"))
            lines << QString::fromUtf8(kUpdatesPlace);
        else if (line == QLatin1String("@legal"))
            lines << QString::fromUtf8(kLegalNotice);
        else
            lines << QString(line).replace(kModels, ModelList());
    }
    return lines;
}

}  // namespace

QStringList HelpLines(const QString& name) {
    // A function-local static runs its initialiser once, so the resources are registered on the
    // first call only.
    static const bool registered = (InitHelpResources(), true);
    (void)registered;
    return Expand(name, 0);
}

QString HelpText(const QString& name) {
    // Lines a and b give "a\r\nb"; no lines at all give an empty string.
    return HelpLines(name).join(QStringLiteral("\r\n"));
}

}  // namespace kaldex::help
