// Fit results as comma-separated text: a header row, then one row per file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/contact.h"

namespace kaldex {

/// The header row, line feed included: file, model, youngs_modulus_pa, contact_point_nm,
/// max_indentation_nm, max_force_nn, rms_residual_nn, points, pull_off_force_nn,
/// adhesion_work_aj, spring_constant_n_per_m, sensitivity_nm_per_v, status, then what the fit
/// used: trace, contact_method, radius_nm, half_angle_deg, poisson, fit_end_nm,
/// max_indentation_limit_nm, max_force_limit_nn, baseline_offset_nm, baseline_tilt,
/// spring_constant_source ("file", "given" for every file, "default" for a file that records
/// none, or empty), sensitivity_source, threshold_nm (empty: 5 x the baseline's noise), tilt
/// ("true" or "false"); then the standard errors youngs_modulus_se_pa and contact_point_se_nm,
/// rms_residual_nm (of the deflection) and flags (FlagsText). The settings' columns are
/// written as the fit settings' table spells them. Last, for a force volume's curve, map_row,
/// map_column (from 1, row 1 the first line recorded), x_nm and y_nm (empty for single curves).
std::string FitCsvHeader();

/// A file's row, line feed included. A file that was not read has only its name and its status
/// ("not a force curve", "read error"); values a fit could not measure are empty.
std::string FitCsvRow(std::string_view file, const FitSettings& settings, const FileFit& fit);

/// The analysis window's capture line of a fit: "Fit,<model>,<modulus Pa>,<contact point
/// nm>,<status>", the numbers as in a row, empty where the fit has none; no line feed.
std::string FitCaptureLine(const FitSettings& settings, const FitResult& result);

/// The depth profile's header row, line feed included: file, window, depth_nm, points,
/// youngs_modulus_pa, youngs_modulus_se_pa.
std::string DepthProfileCsvHeader();
/// A file's depth profile, a row per window (numbered from 1, shallowest first), line feeds
/// included; nothing for an empty profile. A window with too few points has no modulus.
std::string DepthProfileCsvRows(std::string_view file, const std::vector<DepthPoint>& profile);

/// A CSV field: as it is, or quoted (quotes doubled) when it holds a comma, a quote or a line
/// break.
std::string CsvField(std::string_view text);

}  // namespace kaldex
