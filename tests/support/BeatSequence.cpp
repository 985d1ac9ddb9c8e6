/*
 * Turns a rhythm text into beats for tests. add() cuts the text at blanks; for each token parse()
 * settles type and start time, makeBeat() fills in the values, and the beat goes into the list and
 * then, by its index, into a class. Times and RR run on from token to token, and from one add() to
 * the next, through lastTime and lastCountedTime.
 */
#include "tests/support/BeatSequence.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/TSignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

// A letter's position is its type number, which is compared with TBeatClassification's constants
// and indexes classIds. The order must therefore match those constants: V at 1 is VENTRICULAR, P
// at 4 is PACED.
constexpr std::string_view kTypeLetters = "NVFSPU";
constexpr int kDeleted = -1;
constexpr int kDefaultRate = 250;

int typeOfLetter(char letter) {
    if (letter == 'X') return kDeleted;
    const std::size_t at = kTypeLetters.find(letter);
    if (at == std::string_view::npos)
        throw std::invalid_argument(std::string("BeatSequence: unknown beat letter ") + letter);
    return static_cast<int>(at);
}

double parseSeconds(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "0.5x" throws, as does an empty suffix.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("BeatSequence: bad number " + std::string(text));
    return value;
}

// The classification's base constructor needs the basic labels, so they are
// set before it runs.
TSignal* withTestTypeLabels(TSignal* signal) {
    useTestTypeLabels();
    return signal;
}

}  // namespace

struct BeatSequence::Token {
    int type = 0;
    double time = 0.0;
    double interval = 0.0;
};

BeatSequence::BeatSequence(TSignal* signal) : BeatSequence(signal, Options{}) {}

BeatSequence::BeatSequence(TSignal* signal, Options options)
    : signal(signal), options(options), list(signal), classes(withTestTypeLabels(signal), &list) {}

BeatSequence& BeatSequence::add(std::string_view rhythm) {
    std::size_t pos = 0;
    while ((pos = rhythm.find_first_not_of(' ', pos)) != std::string_view::npos) {
        const std::size_t end = std::min(rhythm.find(' ', pos), rhythm.size());
        // parse() throws before anything of its token is stored, so the beats of earlier tokens
        // stay added.
        const Token token = parse(rhythm.substr(pos, end - pos));
        const int index = list.addBeat(makeBeat(token));
        TBeatClass* target =
            token.type == kDeleted ? classes.getDeletedClass() : classForType(token.type);
        target->addBeat(index);
        lastTime = token.time;
        anyBeat = true;
        // A deleted beat moves lastTime but not lastCountedTime: with the default options "N X N"
        // starts beats at 1.0, 1.8 and 2.6, and the last one gets RR 1.6.
        if (token.type != kDeleted) {
            lastCountedTime = token.time;
            anyCounted = true;
        }
        pos = end;
    }
    return *this;
}

BeatSequence::Token BeatSequence::parse(std::string_view text) const {
    Token token;
    token.type = typeOfLetter(text.front());
    token.interval = options.rr;
    token.time = anyBeat ? lastTime + options.rr : options.firstTime;
    std::string_view rest = text.substr(1);
    if (!rest.empty() && rest.front() == ':') {
        // On the very first beat the interval does not move the start, which stays firstTime; it
        // only becomes that beat's RR.
        token.interval = parseSeconds(rest.substr(1));
        token.time = anyBeat ? lastTime + token.interval : options.firstTime;
    } else if (!rest.empty() && rest.front() == '@') {
        token.time = parseSeconds(rest.substr(1));
    } else if (!rest.empty()) {
        throw std::invalid_argument("BeatSequence: bad token " + std::string(text));
    }
    return token;
}

TBeat BeatSequence::makeBeat(const Token& token) const {
    TBeat beat(0, signal);
    beat.time = token.time;
    beat.duration = options.duration;
    // Relies on add() moving lastCountedTime on to this beat only after the beat is made.
    beat.setValue(TBeat::RR, anyCounted ? token.time - lastCountedTime : token.interval);
    beat.setValue(TBeat::REFERENCE_RR, options.referenceRR);
    beat.setValue(TBeat::HEART_RATE, options.referenceRR > 0 ? 60.0 / options.referenceRR : 0.0);
    const int rate = signal ? signal->getSampleRate() : kDefaultRate;
    // A paced beat at 1.8 s and 250 Hz gets sample 450.
    const double spike =
        token.type == TBeatClassification::PACED ? std::round(token.time * rate) : -1.0;
    beat.setValue(TBeat::PACEMAKER_SPIKE, spike);
    setChannelValues(beat, token.type);
    return beat;
}

void BeatSequence::setChannelValues(TBeat& beat, int type) const {
    const bool ventricular = type == TBeatClassification::VENTRICULAR;
    // With the default offset a beat at 1.0 has its fiducial at 1.05, Q at 1.03 and S at 1.07.
    const double fiducial = beat.time + options.fiducialOffset;
    const int channels = signal ? signal->getChannelCount() : 0;
    for (int c = 0; c < channels; ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, fiducial);
        beat.setChannelValue(c, TBeat::R_WAVE, fiducial);
        beat.setChannelValue(c, TBeat::Q_WAVE, fiducial - 0.02);
        beat.setChannelValue(c, TBeat::S_WAVE, fiducial + 0.02);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, ventricular ? -1.0 : 1.0);
        beat.setChannelValue(c, TBeat::QRS_WIDTH, ventricular ? 0.14 : 0.08);
        beat.setChannelValue(c, TBeat::PR_INTERVAL, 0.16);
        beat.setChannelValue(c, TBeat::QT_INTERVAL, 0.38);
    }
}

TBeatClass* BeatSequence::classForType(int type) {
    // An id that finds no class, as before the type's first beat, leads to a new one. The type
    // must not be kDeleted, which is no index into classIds; add() sorts that case out first.
    if (TBeatClass* existing = classes.getClass(classIds[type])) return existing;
    TBeatClass* created = classes.newClass();
    created->setLabel(type, "");
    classIds[type] = created->getId();
    return created;
}

TBeatClass* BeatSequence::classOf(char letter) {
    const int type = typeOfLetter(letter);
    return type == kDeleted ? classes.getDeletedClass() : classes.getClass(classIds[type]);
}

TBeat BeatSequence::beat(int index) const {
    TBeat read;
    list.getBeat(index, read);
    return read;
}
