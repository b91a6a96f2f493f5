// The program's version record, as the version window reads it.
#pragma once

#include <string>

namespace kaldex::help {

struct VersionRecord {
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::string productName;
    std::string fileDescription;
    std::string comments;
    std::string legalNotice;
    std::string companyName;
};

/// This program's record: 2.5.0, "KALDEX95".
VersionRecord ProgramVersion();

/// major.minor.revision, e.g. "2.5.0".
std::string VersionText(const VersionRecord& record);

/// The version window's label: file description, comments, legal notice, company name and
/// "Version: " with the version text, each followed by a carriage return.
std::string VersionLabelText(const VersionRecord& record);

}  // namespace kaldex::help
