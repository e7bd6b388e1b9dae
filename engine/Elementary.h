// The engine's own elementary functions. The system's mathematics libraries differ in the last
// bit from platform to platform (and the Windows one from one version of the system to the
// next), which shows in the 15 digits of a result; these give the same double everywhere.
// sin, cos, tan, asin, acos, atan (ElementaryTrig.cpp), exp, ln, log10, sinh, cosh, tanh and x^y
// (ElementaryExpLog.cpp) are correctly rounded, to nearest with ties to even, on every argument,
// in plain double arithmetic: a double-double fast path whose error bound decides whether its
// rounding is certain, and a 256-bit slow path for the rare rest. Special values (zeros,
// infinities, overflow, underflow, the NaNs and their signs) are those that the Linux edition has
// always shown.
#pragma once

namespace termulo::math {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
double Sinh(double x);
double Cosh(double x);
double Tanh(double x);
double Log(double x);
double Log10(double x);
double Exp(double x);
// x^y with the special cases of C's pow.
double Power(double x, double y);

}  // namespace termulo::math
