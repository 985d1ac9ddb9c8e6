#pragma once

#include <string>
#include <vector>

class QObject;

// Translates the texts of a freshly built widget tree in place: forms write
// their captions as the Spanish source texts and call translateWidgetTree(this)
// once at the end of their constructor, in the application's language
// (platform/Translation, domain "default").
//
// Translated: window titles, tool tips, status tips and "what's this" texts of
// every widget; texts of labels, buttons (and command-link notes), check boxes, group boxes
// (title), line edits (placeholder), combo box items, tab captions, tree headers, menus (title) and
// actions (text, tool tip, status tip). Empty texts stay empty. An object marked with
// keepUntranslated() is skipped together with everything below it (names, numbers and other data
// shown in widgets).
namespace platform {

void translateWidgetTree(QObject* root);

// The texts translateWidgetTree would translate, in tree order, left as they
// are (tests check that every one has a catalogue entry).
std::vector<std::string> widgetTreeTexts(QObject* root);

// Marks `object` and its children as data not to be translated.
void keepUntranslated(QObject* object);

}  // namespace platform
