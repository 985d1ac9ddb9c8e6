#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts of the heart-rate variability page.

// A summary value by its pattern ("0 ms.", "0 %", "0"): rounded, never a
// decimal separator; an absent value is "-".
std::string hrvSummaryText(std::optional<double> value, std::string_view pattern);

// A table cell by its pattern ("0" or "0.00", the locale's separator): "-"
// unless the value is present and above 0.
std::string hrvCellText(std::optional<double> value, std::string_view pattern);

// The risk band of the recording's SDNN in ms (clamped to 150): low from 100,
// medium from 50, high below 50 or when it is no number.
enum class HRVRisk { low, medium, high };
HRVRisk hrvRisk(double sdnn);
