/*
 * Builds an event list that its base result identifies as kindEventList.
 */
#include "model/TEventList.h"

TEventList::TEventList(int tag, std::string_view description)
    : TResult(tag, description, kindEventList) {}
