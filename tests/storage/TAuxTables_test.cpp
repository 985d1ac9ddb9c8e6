/*
 * Checks TAuxTables by saving and loading six string lists through the AUXTABLES file of a
 * temporary folder. Each test owns its lists in a PickLists and hands over pointers to them, so
 * the outcome of a load shows up directly in the lists being compared. The cases cover a missing
 * file, exact output bytes, round trips, which elements count as items, and a damaged file.
 */
#include "storage/TAuxTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/Folders.h"
#include "tests/support/TempFolder.h"

using Lists = std::vector<std::vector<std::string>>;

namespace {

// The six lists in file order and the pointers TAuxTables works on.
struct PickLists {
    Lists lists = Lists(6);

    // The pointers aim into lists, so they hold only while this object lives and the vector keeps
    // its storage. Call refs() again after assigning a new set of lists.
    TAuxTables::PickLists refs() {
        TAuxTables::PickLists result;
        for (std::size_t i = 0; i < 6; ++i) result[i] = &lists[i];
        return result;
    }
};

}  // namespace

TEST(TAuxTables, MissingTableGivesEmptyListsAndWritesNothing) {
    TempFolder folder;
    PickLists pick;
    // Leftover entry that the load has to clear: a missing file must still end in six empty lists.
    pick.lists[2] = {"viejo"};
    TAuxTables(folder.path()).loadAuxTables(pick.refs());
    EXPECT_EQ(pick.lists, Lists(6));
    EXPECT_FALSE(platform::fileExists(folder.path() / "AUXTABLES"));
}

TEST(TAuxTables, WritesTheSixTablesInOrderByteForByte) {
    TempFolder folder;
    PickLists pick;
    // {""} and {} must stay distinct: the first writes one empty <Treatment></Treatment>, the
    // second a self-closing table. Ñ and ú exist in ISO-8859-1 and become the single bytes D1 and
    // FA, while Ƶ does not and becomes the reference &#x1B5;.
    pick.lists = {{"OSDE", "Plan <B> & \"C\""}, {}, {"Dr. Ñandú"}, {""}, {"Ƶ"}, {}};
    TAuxTables(folder.path()).saveAuxTables(pick.refs());
    // The literal is split after \xD1 because a hex escape takes in every hex digit that follows,
    // and the "a" of "andú" is one.
    EXPECT_EQ(readWholeFile(folder.path() / "AUXTABLES"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "<AuxiliarTables version=\"1\">\n"
              "  <PlansTable>\n"
              "    <Plan>OSDE</Plan>\n"
              "    <Plan>Plan &lt;B&gt; &amp; \"C\"</Plan>\n"
              "  </PlansTable>\n"
              "  <DoctorsTable />\n"
              "  <RefersTable>\n"
              "    <Refers>Dr. \xD1"
              "and\xFA</Refers>\n"
              "  </RefersTable>\n"
              "  <TreatmentTable>\n"
              "    <Treatment></Treatment>\n"
              "  </TreatmentTable>\n"
              "  <MedicationTable>\n"
              "    <Medication>&#x1B5;</Medication>\n"
              "  </MedicationTable>\n"
              "  <CommentsTable />\n"
              "</AuxiliarTables>\n");

    PickLists read;
    TAuxTables(folder.path()).loadAuxTables(read.refs());
    EXPECT_EQ(read.lists, pick.lists);
}

TEST(TAuxTables, AllEmptyListsRoundTrip) {
    TempFolder folder;
    PickLists pick;
    TAuxTables(folder.path()).saveAuxTables(pick.refs());
    PickLists read;
    read.lists[0] = {"x"};
    TAuxTables(folder.path()).loadAuxTables(read.refs());
    EXPECT_EQ(read.lists, Lists(6));
}

TEST(TAuxTables, PlansTableReadsOnlyPlanItemsTheOthersEveryElement) {
    TempFolder folder;
    // The second PlansTable adds to the first, giving A, B2, E. B2 joins the text of the nested
    // <b> with the text after it, while loose text between items and the unknown <Other> table
    // give nothing.
    writeWholeFile(
        folder.path() / "AUXTABLES",
        "<Root>"
        "<PlansTable><Plan>A</Plan><Doctors>no</Doctors>text<Plan><b>B</b>2</Plan></PlansTable>"
        "<DoctorsTable><Anything>D1</Anything><Plan>D2</Plan></DoctorsTable>"
        "<CommentsTable><Comments>C1</Comments></CommentsTable>"
        "<PlansTable><Plan>E</Plan></PlansTable>"
        "<Other><Plan>no</Plan></Other>"
        "</Root>");
    PickLists read;
    TAuxTables(folder.path()).loadAuxTables(read.refs());
    EXPECT_EQ(read.lists, (Lists{{"A", "B2", "E"}, {"D1", "D2"}, {}, {}, {}, {"C1"}}));
}

TEST(TAuxTables, DamagedTableIsKeptAsideAndTheListsStayEmpty) {
    TempFolder folder;
    // Cut off inside an item: even the readable "A" must not reach the lists.
    writeWholeFile(folder.path() / "AUXTABLES", "<AuxiliarTables><PlansTable><Plan>A");
    PickLists read;
    read.lists[0] = {"viejo"};
    TAuxTables(folder.path()).loadAuxTables(read.refs());
    EXPECT_EQ(read.lists, Lists(6));
    EXPECT_FALSE(platform::fileExists(folder.path() / "AUXTABLES"));
    EXPECT_EQ(platform::listFiles(folder.path(), "AUXTABLES.damaged-*").size(), 1u);
}
