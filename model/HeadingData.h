#pragma once

#include <string>

// One institution letterhead, as kept in the letterhead table (the element
// names of the table are the field names).
struct HeadingData {
    std::string name;        // institution name
    std::string department;  // department, service or person in charge
    std::string logo;        // file name of the logo image
    std::string sign;        // file name of the signature image
    std::string printSign;   // whether the signature is printed
    std::string data0;       // additional letterhead line 1
    std::string data1;       // additional letterhead line 2
    std::string selected;    // "true" for the letterhead in use, else "false"

    bool operator==(const HeadingData&) const = default;
};
