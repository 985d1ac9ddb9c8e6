#pragma once

#include <string>

class GdiCanvas;
class LinearEcgFrame;
class TBeat;
struct LinearEcgParams;

// The ECG strip's drawing steps around the traces: missing-beat hatching,
// highlight and selection boxes (drawn before the grid), pacemaker marks,
// time, date and channel labels, beat annotations and the caliper (after).
class LinearEcgOverlays {
public:
    static void drawMissingBeats(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawHighlight(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawSelection(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawPacemaker(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawTimeLabels(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawNameLabels(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawAnnotation(LinearEcgFrame& frame, GdiCanvas& canvas);
    static void drawCaliper(LinearEcgFrame& frame, GdiCanvas& canvas);

    // Colour 0x00BBGGRR of a beat's mark by prematurity: green on time or
    // late, turning red as the RR comes up to 0.5 s short of the reference;
    // C0C0C0 without a valid RR.
    static int prematurityColor(double rr, double referenceRR);
    // Whether a wave's letter, `height` pixels high, 15 pixels under its dot
    // at `y`, ends above the row of time labels from `labelTop` on.
    static bool waveLetterFits(int y, int height, int labelTop);
    // The caliper's text, "." as decimal point whatever the locale.
    static std::string caliperText(double seconds, double millivolts, double millimetres,
                                   const LinearEcgParams& params);

private:
    static void drawBeatAnnotation(LinearEcgFrame& frame, GdiCanvas& canvas, const TBeat& beat,
                                   int textWidth);
    static void drawWaveDots(LinearEcgFrame& frame, GdiCanvas& canvas, const TBeat& beat);
};
