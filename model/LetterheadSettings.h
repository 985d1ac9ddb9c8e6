#pragma once

#include "model/HeadingData.h"

class THolterDatabase;

// Makes `heading` the letterhead of every later report: its fields go into
// the seven "institution/..." settings (name, department, data[0], data[1],
// logo, sign, printSign), empty fields as empty texts. The letterhead table
// and the record's "selected" field are left alone.
void writeLetterheadSettings(THolterDatabase& database, const HeadingData& heading);
