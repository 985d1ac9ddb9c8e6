#pragma once

// The format of a recording: filled by a recorder device and copied into its
// source. Ranges are in millivolts.
struct SourceParameters {
    int channels = 3;
    int samplingRate = 100;
    int bytesPerSample = 1;
    int bitsPerSample = 8;
    double minValue = -4.0;
    double maxValue = 4.0;
};
