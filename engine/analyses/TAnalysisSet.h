#pragma once

#include <memory>
#include <string>
#include <vector>

class THolterAnalysis;
class THolterDatabase;
class THolterStudy;

// The eleven analyses of a study, built with their parameters (study value,
// else setting, else built-in default; see TAnalysisParameters), registered in
// the study's analysis registry under their names in this order: "HEART_RATE",
// "PVC", "PSVC", "ST", "BIGEMINY", "TRIGEMINY", "PAUSE", "ARRHYTHMIA", "PR",
// "HRV", "QT", each given the study's beat hours. It builds and registers;
// it runs nothing.
//
// The set owns the analyses; the study's registry only points at them. The
// study must outlive the set: destroying the set takes its analyses out of
// the registry first. When building fails (a name already registered throws
// the study's EHolterError), the analyses registered so far are taken out
// again and destroyed before the error passes on, so the registry never keeps
// a pointer to a destroyed analysis. UI thread only.
class TAnalysisSet {
public:
    TAnalysisSet(THolterStudy& study, THolterDatabase& database);
    ~TAnalysisSet();

    TAnalysisSet(const TAnalysisSet&) = delete;
    TAnalysisSet& operator=(const TAnalysisSet&) = delete;

private:
    void build(THolterDatabase& database);
    void add(const std::string& name, std::unique_ptr<THolterAnalysis> analysis, int hours);
    void unregister();

    THolterStudy& study;
    std::vector<std::pair<std::string, std::unique_ptr<THolterAnalysis>>> analyses;
};
