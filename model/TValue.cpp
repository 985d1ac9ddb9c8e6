/*
 * Builds a result of kind kindValue whose number starts at 0.0.
 */
#include "model/TValue.h"

TValue::TValue(int tag, std::string_view description) : TResult(tag, description, kindValue) {}
