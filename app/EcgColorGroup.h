#pragma once

class THolterDatabase;
class TLinearEcgDisplay;

// Gives an ECG strip the colours of the current colour group (the setting
// "colorGroup/name"): every entry with a name of its base, point and class
// lists, in that order. Without such a group the strip keeps its built-in
// colours; an entry whose value is not a whole number is skipped.
void loadCurrentColorGroup(THolterDatabase& database, TLinearEcgDisplay& display);
