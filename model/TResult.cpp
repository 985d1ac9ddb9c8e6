/*
 * Stores a result's tag, kind and description; the public constructor sets kindNone.
 */
#include "model/TResult.h"

TResult::TResult(int tag, std::string_view description) : TResult(tag, description, kindNone) {}

TResult::TResult(int tag, std::string_view description, int kind)
    : tag(tag), kind(kind), description(description) {}
