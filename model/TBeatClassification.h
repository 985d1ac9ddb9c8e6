#pragma once

#include <string>
#include <string_view>
#include <vector>

class TBeatClass;
class TBeatList;
class TSignal;

// The beat classes of one study and the labels valid in it. Abstract: the
// classes themselves are kept by the implementation (the class file); this
// base holds the label vocabulary and counts classes and beats by label.
//
// Labels are a basic label (one per basic type, set once per process at
// start-up from the user-interface language) optionally followed by "/" and a
// subtype. Labels compare ignoring the case of A-Z only; what is stored is the
// caller's text unchanged.
//
// Errors are EHolterError with the "TBeatClassification::<operation> : ..."
// text; a throw changes nothing. UI thread only.
class TBeatClassification {
public:
    // Basic type codes.
    enum Type : int { NORMAL = 0, VENTRICULAR, FUSION, SUPRAVENTRICULAR, PACED, INDETERMINATE };
    static constexpr int kTypeCount = 6;

    // The subtypes the labelling pass gives indeterminate classes by rhythm.
    enum RRSubtype : int { RR_UNDEFINED = 0, RR_PREMATURE, RR_COMPENSATORY, RR_NORMAL };
    static constexpr int kRRSubtypeCount = 4;

    // Takes the six basic labels set at this moment; throws the
    // getBasicTypeLabel "no fue asignada" text when one is unset.
    TBeatClassification(TSignal* signal, TBeatList* beatList);
    virtual ~TBeatClassification() = default;

    TBeatClassification(const TBeatClassification&) = delete;
    TBeatClassification& operator=(const TBeatClassification&) = delete;

    // --- the classes (implementations own them) ---

    // Ordinary classes only: the unclassified (id 0) and deleted-beats (id -1)
    // classes are not counted, found by getClass or iterated.
    virtual int getClassCount() = 0;
    // Null when there is no ordinary class with that id.
    virtual TBeatClass* getClass(int id) = 0;
    virtual TBeatClass* createClass(int id) = 0;
    // A new class under an id above every id used so far.
    virtual TBeatClass* newClass() = 0;
    // fromId's beats join intoId and fromId is deleted; nothing when either
    // is not an ordinary class.
    virtual void mergeClasses(int intoId, int fromId) = 0;
    // The class's beats are not touched.
    virtual void deleteClass(int id) = 0;
    // The one iteration over the ordinary classes in increasing id order;
    // null after the last. save() and the counts below restart it.
    virtual TBeatClass* getFirstClass() = 0;
    virtual TBeatClass* getNextClass() = 0;
    virtual TBeatClass* getUnclassifiedClass() = 0;
    virtual TBeatClass* getDeletedClass() = 0;
    virtual void save() = 0;

    TSignal* getSignal() const { return signal; }
    TBeatList* getBeatList() const { return beatList; }

    // --- counts by label (they use the iteration) ---

    // Ordinary classes whose whole label equals `label`; all of them for "".
    int countClasses(std::string_view label);
    // Member beats of the same classes.
    int countBeats(std::string_view label);

    // --- labels ---

    // Gives an ordinary class a label of the list. An id that is no ordinary
    // class is ignored (whatever the label); otherwise the label is checked
    // first: empty, of no basic type, or not in the list throws.
    void labelClass(int classId, std::string_view label);
    // The type code of the label's basic part (before the first "/"); -1 when
    // it is no basic label.
    int getLabelType(std::string_view label) const;
    // Entry `index` of the label list: the six basic labels, then the subtype
    // labels in the order added. Empty outside the list (labels are never
    // empty).
    std::string getLabel(int index) const;
    int getLabelCount() const { return static_cast<int>(labels.size()); }
    // Adds basic label + "/" + subtype unless an equal label is listed.
    void addSubtypeLabel(int type, std::string_view subtype);

    // --- process-wide labels, set once at start-up ---

    // Throws for an empty label, a type outside 0..5, or a label any basic
    // type already has (the type's own included).
    static void setBasicTypeLabel(int type, std::string_view label);
    // Empty for a type outside 0..5 (no error); throws when the type's label
    // was never set.
    static std::string getBasicTypeLabel(int type);

    // The Spanish source texts until set; `which` is an RRSubtype, others are
    // ignored / empty.
    static void setRRSubtypeLabel(int which, std::string_view label);
    static std::string getRRSubtypeLabel(int which);
    // A stored subtype as the labels of this run name it: one of the RR
    // subtypes' Spanish source texts (a study labelled before the labels were
    // translated) becomes that subtype's label set now; any other subtype,
    // also one the user made, comes back unchanged.
    static std::string currentSubtypeLabel(std::string_view stored);
    // The reverse, for saving: an RR subtype's label of this run is stored as
    // its Spanish source text, so the study reads in the language of whichever
    // run opens it next; any other subtype is stored as it stands.
    static std::string storedSubtypeLabel(std::string_view current);

protected:
    TSignal* signal;
    TBeatList* beatList;

private:
    bool hasLabel(std::string_view label) const;
    // Walks the iteration: ordinary classes with that whole label, all for "".
    std::vector<TBeatClass*> classesLabelled(std::string_view label);

    std::vector<std::string> labels;
};

// The translation of a type's display code ("%N" ... "%U") in the domain
// "TypeLabels"; the code itself without a catalogue entry, "" outside 0..5.
std::string typeLabel(int type);

// The language-independent display code of a type ("%N" ... "%U"), as the
// class file stores it; "" outside 0..5.
std::string_view typeCode(int type);
