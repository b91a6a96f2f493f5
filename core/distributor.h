// Who makes this copy of KALDEX and where its source and bug reports live: the one place a
// distributor changes. The help, about and version windows and the printouts' header take these
// lines from here.
#pragma once

namespace kaldex {

/// The maker, as the contact block, the company name and the legal notice name it.
inline constexpr const char* kMakerName = "The KALDEX developers";
/// Where the source, updates and bug reports are found (a web address, for a distributor).
inline constexpr const char* kProjectPlace =
    "See the README of your KALDEX copy for the source and bug reports";
/// Where updates are announced, after "Updates to the program will be available at" (a web
/// address, for a distributor).
inline constexpr const char* kUpdatesPlace =
    "the section \"Source, updates and bug reports\" of README.md (beside the source, or in "
    "share/doc/kaldex where KALDEX is installed)";
inline constexpr const char* kLegalNotice = "Copyright (C) The KALDEX developers";
/// The year KALDEX was first released, on the second header line of every printout.
inline constexpr int kFirstReleaseYear = 2026;

}  // namespace kaldex
