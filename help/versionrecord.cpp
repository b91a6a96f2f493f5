/*
 * Gives the program's fixed version record and the two texts the version window builds from it.
 */
#include "help/versionrecord.h"

#include "core/distributor.h"

namespace kaldex::help {

VersionRecord ProgramVersion() {
    return {2,
            5,
            0,
            "KALDEX95",
            "KALDEX95",
            "Force Curve Analysis Software for the Digital Instruments Inc Nanoscope System",
            kLegalNotice,
            kMakerName};
}

std::string VersionText(const VersionRecord& record) {
    // The fields 2, 5 and 0 give "2.5.0".
    return std::to_string(record.major) + "." + std::to_string(record.minor) + "." +
           std::to_string(record.revision);
}

std::string VersionLabelText(const VersionRecord& record) {
    std::string label;
    for (const std::string& line : {record.fileDescription, record.comments, record.legalNotice,
                                    record.companyName, "Version: " + VersionText(record)}) {
        label += line;
        // Each line, the last one too, ends in a carriage return, which the version window turns
        // into line feeds.
        label += '\r';
    }
    return label;
}

}  // namespace kaldex::help
