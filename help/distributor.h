// Who makes this copy of KALDEX and where its source and bug reports live: the one place a
// distributor changes. The help, about and version windows take these lines from here.
#pragma once

namespace kaldex::help {

/// The maker, as the contact block, the company name and the legal notice name it.
inline constexpr const char* kMakerName = "The KALDEX developers";
/// Where the source, updates and bug reports are found (a web address, for a distributor).
inline constexpr const char* kProjectPlace =
    "See the README of your KALDEX copy for the source and bug reports";
inline constexpr const char* kLegalNotice = "Copyright (C) The KALDEX developers";

}  // namespace kaldex::help
