#pragma once

#include <string>

class TBeatClassification;

// The beat count per class label, the text of "classification/beatCountPerLabel":
// one line per label that has beats and is not of the indeterminate type,
//   "<type label>[/<subtype>]: <count> - (<percent>%)\n"
// with the percentage of all beats of the other types, two decimals and a
// point whatever the locale; then an empty line and the translated total line
// "Total de latidos clasificados: <total>". The lines are built by joining
// texts, and the total replaces the "%i" of the translated line, so a
// translation can never be read as a format.
std::string reportClassSummary(TBeatClassification& classification);
