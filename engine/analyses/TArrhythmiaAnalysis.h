#pragma once

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/THolterAnalysis.h"
#include "model/TSumGroupTrend.h"
#include "model/TValue.h"

// "ARRHYTHMIA": bradycardia episodes (heart rate strictly below the lower
// limit, bpm) and tachycardia episodes (strictly above the upper limit).
// An episode runs from its first beat to the beat that ends it, which is not
// part of it and may open the opposite kind at once; episodes of at least
// 5.0 s are recorded with their extreme rate, counted in the hour of the
// closing beat. A beat without a rate (0 or below) ends any episode. An
// episode still open after the last beat is not recorded. Only the beat's
// heart rate and time matter, not its class.
class TArrhythmiaAnalysis : public THolterAnalysis {
public:
    TArrhythmiaAnalysis(int bradycardiaLimit, int tachycardiaLimit);

    void begin() override;
    void processBeat(const TBeat& beat) override;
    void end() override;

    // The bradycardia limit the analysis was built with, bpm.
    int getBradycardiaLimit() const { return bradycardiaLimit; }
    // The tachycardia limit the analysis was built with, bpm.
    int getTachycardiaLimit() const { return tachycardiaLimit; }

private:
    enum State { NONE = 0, BRADYCARDIA = 1, TACHYCARDIA = 2 };

    // The results of one kind of episode.
    struct Episodes {
        TEventList events{0, ""};
        TValue count{0, ""};
        TCountGroupTrend countPerHour{0, ""};
        TSumGroupTrend beatCountPerHour{0, ""};
    };

    bool continuesEpisode(double rate) const;
    void closeEpisode(double time);
    void openEpisode(double time, double rate);
    Episodes& openEpisodes();

    int bradycardiaLimit;
    int tachycardiaLimit;
    Episodes brady;
    Episodes tachy;
    int episodeBeatCount = 0;
    double episodeStart = 0.0;
    State state = NONE;
    double extremeRate = 0.0;
};
