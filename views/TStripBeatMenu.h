#pragma once

#include <QMenu>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TBeatList;

// The ECG strip's context menu: "Reclasificar grupo" and "Reclasificar
// latido" with one item per label of the classification, "Falso latido",
// "Recuperar latido", "Anular RR", "Restaurar RR" and the three channel
// actions. The owner prepares it before every opening (prepare, then
// refillLabels) and handles its items; the label submenus keep the items of
// the previous opening while nothing is selected. UI thread only.
class TStripBeatMenu : public QMenu {
public:
    // What the selection allows, with the captions of the beat items.
    struct State {
        bool anySelected = false;
        bool reclassifyClass = false;
        bool reclassifyBeat = false;
        bool deleteBeat = false;
        bool undeleteBeat = false;
        bool plural = false;
    };

    // The items for a selection: one beat (`selectedBeatId`, read from
    // `beats`) by its flags, class and RR; several beats all but the class
    // item; none, or a single beat the list lacks, nothing.
    static State stateFor(const TBeatList& beats, const std::set<int>& selected,
                          int selectedBeatId);

    TStripBeatMenu(QWidget* parent, const std::array<QAction*, 3>& channelActions);

    void prepare(const State& state);
    // One item per label, its tag the label's index; a click calls the
    // handler of its submenu with the tag.
    void refillLabels(const std::vector<std::string>& labels,
                      const std::function<void(int)>& onClassLabel,
                      const std::function<void(int)>& onBeatLabel);

    QMenu* miReclassifyClass;
    QMenu* miReclassifyBeat;
    QAction* miDelete;
    QAction* miUndelete;
    QAction* ActionDeleteRR;
    QAction* ActionRestoreRR;

private:
    static void refill(QMenu& menu, const std::vector<std::string>& labels,
                       const std::function<void(int)>& handler);
    QAction* addTextAction(const char* caption, const char* hint = nullptr);
};
