/*
 * Checks the label tables of beat classification and the counts built on them. Basic type labels
 * and RR subtype labels are set through static functions and shared by the whole program, while
 * subtype labels such as "N/foo" belong to one classification object. The basic labels have to be
 * in place before a classification is constructed, which the fixture ensures through a base class.
 * Error tests compare the exact message, and so also fix which check comes first when several
 * would fail.
 */
#include "model/TBeatClassification.h"

#include <gtest/gtest.h>

#include <string>

#include "model/TBeatClass.h"
#include "platform/Errors.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"

// The basic labels are "N", "V", "F", "S", "P", "U" here (useTestTypeLabels).

namespace {

// Returns the message of an EHolterError. Any other exception passes through and fails the test,
// and a call that does not throw gives a text that matches no expected message.
template <class F>
std::string errorText(F&& call) {
    try {
        call();
    } catch (const EHolterError& e) {
        return e.what();
    }
    return "(no error)";
}

// Sets the labels before the classification member is constructed.
struct WithTestTypeLabels {
    WithTestTypeLabels() { useTestTypeLabels(); }
};

// Base classes are constructed before members, so the labels exist when the classification is
// built. Setting them in the fixture's constructor body would be too late, as that constructor
// throws on a missing label.
class ClassificationTest : public ::testing::Test, private WithTestTypeLabels {
protected:
    // The list is declared first and so outlives the classification that points to it.
    ClassificationTest() : classification(nullptr, &list) {}

    MemoryBeatList list;
    MemoryBeatClassification classification;
};

}  // namespace

TEST(BasicTypeLabels, SecondUseOfALabelIsRefusedIgnoringCase) {
    useTestTypeLabels();
    const std::string used =
        "TBeatClassification::setBasicTypeLabel : la etiqueta especificada ya fue utilizada";
    EXPECT_EQ(errorText([] { TBeatClassification::setBasicTypeLabel(1, "n"); }), used);
    // Even giving a type the label it already has is refused.
    EXPECT_EQ(errorText([] { TBeatClassification::setBasicTypeLabel(0, "N"); }), used);
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(1), "V");
}

// Type 7 is invalid in the first call too, but the empty label is reported first.
TEST(BasicTypeLabels, EmptinessIsCheckedBeforeTheType) {
    EXPECT_EQ(errorText([] { TBeatClassification::setBasicTypeLabel(7, ""); }),
              "TBeatClassification::setBasicTypeLabel : la etiqueta especificada es vacía");
    EXPECT_EQ(errorText([] { TBeatClassification::setBasicTypeLabel(7, "X"); }),
              "TBeatClassification::setBasicTypeLabel : el código de tipo no es válido");
    EXPECT_EQ(errorText([] { TBeatClassification::setBasicTypeLabel(-1, "X"); }),
              "TBeatClassification::setBasicTypeLabel : el código de tipo no es válido");
}

// Types outside 0 to 5 give an empty text instead of the error raised for a valid type whose label
// is unset.
TEST(BasicTypeLabels, TypesOutsideTheTableHaveNoLabel) {
    useTestTypeLabels();
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(6), "");
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(-1), "");
    EXPECT_EQ(TBeatClassification::getBasicTypeLabel(5), "U");
}

TEST(TypeLabels, DisplayCodesWithoutACatalogue) {
    EXPECT_EQ(typeLabel(0), "%N");
    EXPECT_EQ(typeLabel(5), "%U");
    EXPECT_EQ(typeLabel(6), "");
    EXPECT_EQ(typeLabel(-1), "");
    const char* codes[] = {"%N", "%V", "%F", "%S", "%P", "%U"};
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type)
        EXPECT_EQ(typeCode(type), codes[type]);
    EXPECT_EQ(typeCode(6), "");
}

TEST(RRSubtypeLabels, FourTextsInTheirOrder) {
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_UNDEFINED),
              "RR indeterminado");
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_NORMAL), "RR normal");
    // This table is shared by the program, so the new text stays for tests that run later. Index 4
    // is outside the table and is ignored.
    TBeatClassification::setRRSubtypeLabel(TBeatClassification::RR_PREMATURE, "premature RR");
    TBeatClassification::setRRSubtypeLabel(4, "ignored");
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(1), "premature RR");
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(4), "");
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(-1), "");
}

TEST_F(ClassificationTest, StartsWithTheSixBasicLabels) {
    const char* basic[] = {"N", "V", "F", "S", "P", "U"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(classification.getLabel(i), basic[i]);
    EXPECT_EQ(classification.getLabel(6), "");
    EXPECT_EQ(classification.getLabel(-1), "");
    EXPECT_EQ(classification.getLabelCount(), 6);
}

// A repeat is judged within its type, so "foo" may exist under both N and V. Six basic labels and
// two subtypes make 8, with the new ones numbered from 6.
TEST_F(ClassificationTest, SubtypeLabelsAreAddedOnceIgnoringCase) {
    classification.addSubtypeLabel(0, "foo");
    classification.addSubtypeLabel(0, "FOO");
    classification.addSubtypeLabel(1, "foo");
    EXPECT_EQ(classification.getLabelCount(), 8);
    EXPECT_EQ(classification.getLabel(6), "N/foo");
    EXPECT_EQ(classification.getLabel(7), "V/foo");
}

TEST_F(ClassificationTest, SubtypeErrors) {
    EXPECT_EQ(errorText([&] { classification.addSubtypeLabel(6, "foo"); }),
              "TBeatClassification::addSubtypeLabel : código de tipo inválido");
    EXPECT_EQ(errorText([&] { classification.addSubtypeLabel(-1, "foo"); }),
              "TBeatClassification::addSubtypeLabel : código de tipo inválido");
    // Both arguments are wrong here; the empty label is reported before the type.
    EXPECT_EQ(errorText([&] { classification.addSubtypeLabel(6, ""); }),
              "TBeatClassification::addSubtypeLabel : la etiqueta no puede ser vacía");
    EXPECT_EQ(classification.getLabelCount(), 6);
}

TEST_F(ClassificationTest, CaseFoldingCoversAsciiLettersOnly) {
    classification.addSubtypeLabel(0, "señal");
    classification.addSubtypeLabel(0, "SEÑAL");  // Ñ is not folded: a second entry
    classification.addSubtypeLabel(0, "SEñAL");  // equal to the first ignoring A-Z case
    EXPECT_EQ(classification.getLabelCount(), 8);
}

// Only the text before the first slash is compared, ignoring case, and it must equal a basic label
// completely: "NV" is not taken as N.
TEST_F(ClassificationTest, LabelType) {
    EXPECT_EQ(classification.getLabelType("V/anything"), 1);
    EXPECT_EQ(classification.getLabelType("v"), 1);
    EXPECT_EQ(classification.getLabelType("U/a/b"), 5);
    EXPECT_EQ(classification.getLabelType("Q"), -1);
    EXPECT_EQ(classification.getLabelType(""), -1);
    EXPECT_EQ(classification.getLabelType("NV"), -1);
}

// The class is looked up before the label is checked, so even an empty or unknown label raises no
// error when the class is not found.
TEST_F(ClassificationTest, LabelClassOnAMissingClassDoesNothing) {
    EXPECT_NO_THROW(classification.labelClass(12, ""));
    EXPECT_NO_THROW(classification.labelClass(0, "X"));  // the unclassified class is not found
    EXPECT_EQ(classification.getUnclassifiedClass()->getType(), -1);
}

TEST_F(ClassificationTest, LabelClassValidatesBeforeChanging) {
    TBeatClass* cls = classification.createClass(3);
    // Starting from F shows at the end that none of the refused labels changed the class.
    cls->setLabel(2, "");
    EXPECT_EQ(errorText([&] { classification.labelClass(3, ""); }),
              "TBeatClassification::labelClass : la etiqueta no puede ser vacía");
    EXPECT_EQ(errorText([&] { classification.labelClass(3, "X"); }),
              "TBeatClassification::labelClass : etiqueta inválida (tipo inválido)");
    EXPECT_EQ(errorText([&] { classification.labelClass(3, "N/bar"); }),
              "TBeatClassification::labelClass : etiqueta inválida (subtipo inexistente)");
    // A trailing slash asks for a subtype, and the empty one does not exist, so "N/" is not the
    // same as "N".
    EXPECT_EQ(errorText([&] { classification.labelClass(3, "N/"); }),
              "TBeatClassification::labelClass : etiqueta inválida (subtipo inexistente)");
    EXPECT_EQ(cls->getType(), 2);
    EXPECT_EQ(cls->getLabel(), "F");
}

TEST_F(ClassificationTest, LabelClassKeepsTheCallersSpellingOfTheSubtype) {
    TBeatClass* cls = classification.createClass(3);
    classification.addSubtypeLabel(0, "bar");
    // The subtype is found ignoring case and kept as written here, whereas the type part is shown
    // with the basic label, "N".
    classification.labelClass(3, "n/BAR");
    EXPECT_EQ(cls->getType(), 0);
    EXPECT_EQ(cls->getSubtype(), "BAR");
    EXPECT_EQ(cls->getLabel(), "N/BAR");
    // A label without a slash clears the earlier subtype.
    classification.labelClass(3, "s");
    EXPECT_EQ(cls->getType(), 3);
    EXPECT_EQ(cls->getSubtype(), "");
    EXPECT_EQ(cls->getLabel(), "S");
}

TEST_F(ClassificationTest, CountsByLabelSkipTheFixedClasses) {
    // Creates the beats with ids 0 to 4 that the classes below take as members.
    for (int i = 0; i < 5; ++i) list.addBeat(TBeat());
    classification.addSubtypeLabel(0, "bar");
    TBeatClass* plain = classification.newClass();
    TBeatClass* sub = classification.newClass();
    TBeatClass* ventricular = classification.newClass();
    classification.labelClass(plain->getId(), "N");
    classification.labelClass(sub->getId(), "N/bar");
    classification.labelClass(ventricular->getId(), "V");
    plain->addBeat(0);
    plain->addBeat(1);
    sub->addBeat(2);
    ventricular->addBeat(3);
    classification.getUnclassifiedClass()->addBeat(4);
    classification.getDeletedClass()->setBeatIds({0, 1, 2});

    EXPECT_EQ(classification.countClasses(""), 3);
    // 2 + 1 + 1 = 4. Beat 4 in the unclassified class and the three ids in the deleted one are
    // left out.
    EXPECT_EQ(classification.countBeats(""), 4);
    // A basic label selects only classes without a subtype, so "N/bar" is not included.
    EXPECT_EQ(classification.countClasses("n"), 1);
    EXPECT_EQ(classification.countBeats("n"), 2);
    EXPECT_EQ(classification.countClasses("N/BAR"), 1);
    EXPECT_EQ(classification.countBeats("v"), 1);
    EXPECT_EQ(classification.countClasses("S"), 0);
}
