#pragma once

class THolterDatabase;
class THolterStudy;

// The open of a study for review (the study window, its report): its
// recording serves the final partial block, so every recorded sample is drawn
// and printed. Nothing appends to a recording under review, so that block
// cannot go stale; other opens keep whole blocks.
namespace reviewOpen {

// database.openStudy(number) made ready for review; null when not in the table.
THolterStudy* open(THolterDatabase& database, int number);
// The same for a study already open, one just acquired.
void ready(THolterStudy& study);

}  // namespace reviewOpen
