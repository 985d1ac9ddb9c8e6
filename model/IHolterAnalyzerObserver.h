#pragma once

// Progress of one analysis run, called synchronously on the run's thread:
// analysisStarted once with the number of beats of the ordinary classes,
// analysisProgress after every 1000th counted beat with the number processed
// so far, analysisFinished once after the last analysis ended. An exception
// from an analysis ends the run early, without analysisFinished.
class IHolterAnalyzerObserver {
public:
    virtual ~IHolterAnalyzerObserver() = default;
    virtual void analysisStarted(int total) = 0;
    virtual void analysisProgress(int done) = 0;
    virtual void analysisFinished() = 0;
};
