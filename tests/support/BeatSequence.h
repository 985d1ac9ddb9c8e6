#pragma once

#include <array>
#include <string_view>

#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"

// Beat-sequence fixtures from a rhythm text, for example
//
//     BeatSequence seq;                 // no signal: beats without channel values
//     seq.add("N N V:0.5 N:1.1 X N@10 P");
//
// Tokens are separated by blanks. The letter is the basic type the beat gets
// (N V F S P U: it joins that type's class, made on first use with newClass
// and labelled with the type), or X: a beat marked deleted (it joins the
// deleted-beats class, class id -1, not counted). Suffixes:
//   :<s>  interval to the previous beat (default Options::rr)
//   @<s>  absolute start time (the first beat starts at Options::firstTime)
//
// Every beat gets duration Options::duration and these values:
//   RR            start time - start of the previous counted beat (the token's
//                 interval for the first one)
//   REFERENCE_RR  Options::referenceRR;  HEART_RATE 60 / REFERENCE_RR
//   PACEMAKER_SPIKE  the sample at the start time (rate of the signal, 250 Hz
//                 without one) for P beats, -1 otherwise (as the beat file)
// and on every channel of the signal (if any), with f = time + fiducialOffset:
//   FIDUCIAL and R_WAVE f; Q_WAVE f - 0.02; S_WAVE f + 0.02;
//   QRS_POLARITY -1 for V, +1 otherwise; QRS_WIDTH 0.14 for V, 0.08 otherwise;
//   PR_INTERVAL 0.16; QT_INTERVAL 0.38.
// Adjust single beats afterwards with beats().getBeat / setBeat.
// Calls useTestTypeLabels(). Throws std::invalid_argument on a bad token.
class BeatSequence {
public:
    struct Options {
        double firstTime = 1.0;
        double rr = 0.8;
        double referenceRR = 0.8;
        double duration = 0.12;
        double fiducialOffset = 0.05;
    };

    explicit BeatSequence(TSignal* signal = nullptr);
    BeatSequence(TSignal* signal, Options options);

    BeatSequence(const BeatSequence&) = delete;
    BeatSequence& operator=(const BeatSequence&) = delete;

    BeatSequence& add(std::string_view rhythm);

    MemoryBeatList& beats() { return list; }
    MemoryBeatClassification& classification() { return classes; }
    // The class of a type letter (N V F S P U), null before its first beat;
    // the deleted-beats class for X.
    TBeatClass* classOf(char letter);
    // Beat `index` as the list reads it (a reset beat when out of range).
    TBeat beat(int index) const;

private:
    struct Token;

    Token parse(std::string_view text) const;
    TBeat makeBeat(const Token& token) const;
    void setChannelValues(TBeat& beat, int type) const;
    TBeatClass* classForType(int type);

    TSignal* signal;
    Options options;
    MemoryBeatList list;
    MemoryBeatClassification classes;
    // Class id per type; 0 (never an ordinary class) until its first beat.
    std::array<int, TBeatClassification::kTypeCount> classIds{};
    double lastTime = 0.0;
    double lastCountedTime = 0.0;
    bool anyBeat = false;
    bool anyCounted = false;
};
