#pragma once

#include <string>

#include "views/ArrhythmiaCategories.h"

class TEvento;

// The caption of one row of the arrhythmia list: the event's time of day
// ("hh:nn:ss" of recordingStart + start, the date left out) followed by what
// its kind shows: beats of a run, the seconds or minutes of an episode, the
// length of a pause, or the rate and duration of a brady- or tachycardia.
// recordingStart is a date-time value (days); the user's separators apply.
std::string arrhythmiaRowCaption(arrhythmia::RowDetail detail, const TEvento& event,
                                 double recordingStart);
