/*
 * Builds a result of kind kindValueArray whose series starts empty.
 */
#include "model/TValueArray.h"

TValueArray::TValueArray(int tag, std::string_view description)
    : TResult(tag, description, kindValueArray) {}
