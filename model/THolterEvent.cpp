#include "model/THolterEvent.h"

THolterEvent::THolterEvent(int number, TSignal* owner) : number(number), owner(owner) {}

void THolterEvent::setText(const char* newText) { text = newText ? newText : ""; }
