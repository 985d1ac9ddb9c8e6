#include "views/ClassificationEnabling.h"

ClassificationEnabling ClassificationEnabling::of(const Selection& s) {
    const bool gallery = s.focus == Focus::Gallery;
    const bool grid = s.focus == Focus::Grid;
    const bool galleryBeat = gallery && s.galleryBeatId >= 0;
    ClassificationEnabling e;
    e.reclassifyBeat = galleryBeat && s.galleryClassId >= 0;
    e.deleteBeat = e.reclassifyBeat;
    e.undeleteBeat = galleryBeat && s.galleryClassId < 0 && s.galleryMarks == 0;
    // The class submenu asks for a classified class in the gallery, which
    // follows the grid's selected class.
    e.reclassifyClass = grid && s.galleryClassId >= 1;
    e.deleteGroup = grid && s.gridClassId >= 1;
    return e;
}
