#pragma once

// The basic type labels are process-wide and can be set only once. Tests set
// them to "N", "V", "F", "S", "P", "U" (types 0 to 5) through this call, which
// any number of fixtures may make: a type whose label is already set keeps it.
void useTestTypeLabels();
