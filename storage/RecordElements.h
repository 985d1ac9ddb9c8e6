#pragma once

#include <pugixml.hpp>

#include "model/THolterDatabase.h"

// Study and patient records to and from XML elements: the "study" elements
// of STUDIES, the root of a ".study" document ("holterStudy"), the "patient"
// elements of PATIENTS and the "patient" element of a signal-file header.
//
// Readers find each field element by name anywhere below the element, so
// child order and unknown elements do not matter. A missing field element
// gives empty text; a text longer than its field keeps its first width - 1
// characters (never splitting a character). Readers trim nothing. Writers
// append the "id" attribute and then the field elements in the stored order.

// Fills `out` from the element. `id` comes from the attribute "id" (0 when
// absent); "patientId" reads as 0 when missing or not a number; "status" is
// "NEW_STUDY", "ACQUIRED_STUDY" or "PROCESSED_STUDY" (0, 1, 2) and leaves
// `out.status` as it was for a missing element or any other word;
// "PaceMakerFlag" is true only for the exact text "true".
// Returns false, leaving `out` untouched, when the "id" attribute is present
// but not a decimal integer (callers skip such a record).
bool readStudyElement(pugi::xml_node element, THolterDatabase::StudyData& out);

// Sets the attribute "id" and appends "patientId", "status" (left out for a
// status other than 0, 1, 2), the signal fields as stored, "PaceMakerFlag"
// ("true"/"false") and the clinical fields from "patientAge" on without
// leading and trailing blanks and control characters.
void writeStudyElement(pugi::xml_node element, const THolterDatabase::StudyData& record);

// As readStudyElement for the patient's twelve text fields; `id` from the
// attribute "id" (0 when absent). False, `out` untouched, for an "id" that is
// not a decimal integer.
bool readPatientElement(pugi::xml_node element, THolterDatabase::PatientData& out);

// Sets the attribute "id" and appends the twelve fields, each trimmed.
void writePatientElement(pugi::xml_node element, const THolterDatabase::PatientData& record);

// Status words of the study element; empty for a status other than 0, 1, 2.
const char* studyStatusName(int status);

// The text without spaces and control characters (bytes up to 0x20) at
// either end.
std::string_view trimBlanks(std::string_view text);
