/*
 * Checks the defaults of a new event, and that setText copies the characters, so the caller may
 * reuse its buffer, and turns a null pointer into an empty text.
 */
#include "model/THolterEvent.h"

#include <gtest/gtest.h>

TEST(THolterEvent, NewEventIsEmptyAndGoesIntoTheReport) {
    THolterEvent event(3, nullptr);
    EXPECT_EQ(event.number, 3);
    EXPECT_EQ(event.owner, nullptr);
    EXPECT_EQ(event.start, 0.0);
    EXPECT_EQ(event.duration, 0.0);
    EXPECT_EQ(event.text, "");
    EXPECT_TRUE(event.inReport);
}

TEST(THolterEvent, SetTextKeepsItsOwnCopy) {
    THolterEvent event(0, nullptr);
    char buffer[] = "Evento informado por el paciente";
    event.setText(buffer);
    buffer[0] = 'X';
    EXPECT_EQ(event.text, "Evento informado por el paciente");
    event.setText(nullptr);
    EXPECT_EQ(event.text, "");
}
