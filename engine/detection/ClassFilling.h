#pragma once

#include <functional>
#include <span>
#include <vector>

class TBeatClassification;

// The member beats of one class as a classification run hands them over: the
// class id and the ids of its beats, ascending.
struct ClassMembers {
    int classId = 0;
    const std::vector<int>* beatIds = nullptr;
};

// Called after the k-th of n classes is whole (k from 1 to n).
using ClassFillingProgress = std::function<void(int filled, int total)>;

// Puts every listed beat into its class, the class made (createClass) when the
// classification has none under its id. Each class takes its beats in
// ascending id order, so its sums come out bit for bit as from adding them
// class by class; the beats are visited once, in beat-list order, each
// record rewritten with its class id (a bulk pass whose writes the owner of
// a beat file may gather).
void fillClassesInBeatOrder(TBeatClassification& classification,
                            std::span<const ClassMembers> classes,
                            const ClassFillingProgress& progress);
