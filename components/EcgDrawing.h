#pragma once

#include <QColor>
#include <QRect>

class ColorCode;
class GdiCanvas;
class TBeat;
class TBeatClassification;

// Drawing steps shared by the ECG strip and the full-disclosure page.
namespace ecgdraw {

// The colour (0x00BBGGRR) of a counted beat: its class's colour when a
// classification is given, the class id is not 0 and the class exists and has
// a colour; else signalColor.
int beatColor(const TBeat& beat, TBeatClassification* classification, const ColorCode& colors,
              int signalColor);
// The missing-beat hatch (backward diagonals in D0D0D0) over columns x1..x2-1.
void hatch(GdiCanvas& canvas, int x1, int top, int x2, int bottom);
// The look of a selection box.
struct SelectionStyle {
    QColor pen, brush;  // "SignalSelect", "BackSelect"
    bool focused = false;
    QColor light, dark;  // the 3-D frame drawn while focused
};
// A selection box over r (left..right-1, top..bottom-1): a solid fill for a
// counted beat, a cross hatch for one that is not.
void selectionBox(GdiCanvas& canvas, int left, int top, int right, int bottom, bool counted,
                  const SelectionStyle& style);

}  // namespace ecgdraw
