#pragma once
#include <string>

// Areas are rounded by the area format, a number pattern such as "0" or "0.00": to as many
// decimals as the pattern has digits after its point, halves away from zero, held in single
// precision. A half is judged on the decimal digits the single-precision value stands for.
namespace LayoutArea {

// The decimals of a format: the digits ("0" or "#") after its first "."; 0 without a point.
int Decimals(const std::string& format);

float RoundByFormat(double value, const std::string& format);

// The value rounded by the format, written with exactly the format's decimals ("0.08").
std::string Format(double value, const std::string& format);

}  // namespace LayoutArea
