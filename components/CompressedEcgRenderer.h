#pragma once

#include <QPainter>
#include <QRect>
#include <array>
#include <vector>

#include "components/CompressedEcgParams.h"

class GdiCanvas;
class StrokeBatch;
class TBeat;

// Layout of a full-disclosure page (integer pixels).
struct PageGeometry {
    int width = 0, height = 0;
    int lineCount = 0;
    int lineHeight = 0;  // 0: too little height, nothing is drawn
    int slot = 0;        // height of one channel band
    int visibleCount = 0;
    std::array<int, 4> band{-1, -1, -1, -1};  // band of a drawn channel, -1 otherwise
    int samplesPerLine = 0;
    long long firstSample = 0;
    int resolutionBits = 0;

    bool drawsChannel(int c) const { return c >= 0 && c < 4 && band[c] >= 0; }
    int centre(int line, int channel) const {
        return slot / 2 + line * lineHeight + band[channel] * slot;
    }
    long long lineStart(int line) const {
        return firstSample + static_cast<long long>(line) * samplesPerLine;
    }
};

// Draws the full-disclosure page (hatching, selection box, envelopes or
// traces coloured by beat class, pacemaker ticks, line times) on any painter.
class CompressedEcgRenderer {
public:
    static PageGeometry layout(const CompressedEcgParams& params, QSize size);
    static void draw(QPainter& painter, QRect target, const CompressedEcgParams& params);
    // The rectangle of a beat on the page: Right < Left when it wraps into
    // the next line; the null rectangle (0, 0, 0, 0) when it is off the page.
    struct Section {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static Section section2graphic(const CompressedEcgParams& params, const PageGeometry& page,
                                   const TBeat& beat);
    // The time of day (seconds) written on the first line: the page start,
    // rounded up to a whole ten seconds.
    static long long firstLabelSeconds(const CompressedEcgParams& params);
    // Amplitude factor of a channel band.
    static int channelGain(int slot, double channelHeight);

private:
    struct Page;
    static void drawMissingBeats(Page& page, GdiCanvas& canvas);
    static void drawSelection(Page& page, GdiCanvas& canvas);
    static void buildColors(Page& page);
    static void drawSignalCompressed(Page& page, StrokeBatch& strokes, int line, int channel);
    static void drawSignalExpanded(Page& page, GdiCanvas& canvas, int line, int channel);
    static void drawPacemaker(Page& page, GdiCanvas& canvas);
    static void drawTimeLabels(Page& page, GdiCanvas& canvas);
};
