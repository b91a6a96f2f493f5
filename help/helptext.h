// The fixed texts of the help and about windows, read from the resources under help/texts/.
#pragma once

#include <QString>
#include <QStringList>

namespace kaldex::help {

/// The lines of help/texts/NAME. A line "@include OTHER" stands for the lines of OTHER;
/// "@contact", "@updates" and "@legal" for the distributor's contact block, updates place and
/// legal notice (core/distributor.h); "@models" within a line for the contact models' list
/// (core/contactmodel.h). Empty for an unknown name.
QStringList HelpLines(const QString& name);

/// The lines joined by carriage return + line feed; the last line has no terminator.
QString HelpText(const QString& name);

}  // namespace kaldex::help
