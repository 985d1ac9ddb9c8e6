/*
 * Builds events and compares them field by field, with the doubles matched exactly, without a
 * tolerance.
 */
#include "model/TEvento.h"

TEvento::TEvento(int tag, std::string_view description) : TResult(tag, description, kindEvento) {}

bool TEvento::operator==(const TEvento& other) const {
    return tag == other.tag && kind == other.kind && description == other.description &&
           start == other.start && duration == other.duration && value == other.value;
}
