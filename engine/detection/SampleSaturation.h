#pragma once

// The 8-bit output rule of every filter: a value of 127 or more gives 127, one
// below -127 gives -127 (never -128, the pacemaker spike marker), anything
// else is truncated toward zero (126.9 gives 126, -0.6 gives 0). A NaN gives
// -127 rather than undefined behaviour.
inline signed char saturateSample(double value) {
    if (value >= 127.0) return 127;
    if (value > -127.0) return static_cast<signed char>(static_cast<int>(value));
    return -127;
}

// Output conversion shared by the filters that compute in double: 8-bit
// outputs saturate, double outputs are kept as they are.
inline void storeOutput(double value, signed char& out) { out = saturateSample(value); }
inline void storeOutput(double value, double& out) { out = value; }
