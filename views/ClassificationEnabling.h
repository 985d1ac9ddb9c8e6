#pragma once

// Which commands of the classification page can run, from where the input
// focus is and what the class grid and the beat gallery have selected.
struct ClassificationEnabling {
    enum class Focus { Elsewhere, Grid, Gallery };

    // What the page's two displays show at the moment of asking.
    struct Selection {
        Focus focus = Focus::Elsewhere;
        int galleryClassId = -999;  // 0 unclassified, -1 false beats, >= 1 a class
        int galleryBeatId = -1;     // -1 when the gallery shows no beat
        int gridClassId = -1;       // -1 when the grid shows no class
        int galleryMarks = 0;       // beats in the gallery's multiple selection
    };

    static ClassificationEnabling of(const Selection& selection);

    bool reclassifyBeat = false;   // the beat label submenu
    bool reclassifyClass = false;  // the class label submenu
    bool deleteBeat = false;       // gallery beat(s) to false beats
    bool undeleteBeat = false;     // one false beat back
    bool deleteGroup = false;      // every beat of the grid's class(es) to false beats
};
