/*
 * Decides which beat commands a selection permits and builds the context menu that shows them.
 * stateFor only computes: its State goes to prepare, which writes it onto the two reclassify
 * submenus and the two beat actions and leaves the RR and channel actions as they are.
 * refillLabels then rebuilds both submenus, and a click there reaches the owner's handler with the
 * label's index.
 */
#include "views/TStripBeatMenu.h"

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "platform/qtcore/QtText.h"

namespace {

QString translated(const char* text) { return qtText::tr(text); }

// A label as a menu caption: "&" would otherwise mark a shortcut letter.
QString labelCaption(const std::string& label) {
    // Qt shows "&&" as one ampersand, so a label "A&B" becomes "A&&B" and reads "A&B" in the menu.
    return qtText::toQString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

TStripBeatMenu::State TStripBeatMenu::stateFor(const TBeatList& beats,
                                               const std::set<int>& selected, int selectedBeatId) {
    State state;
    state.anySelected = !selected.empty();
    // With several beats none is looked up and selectedBeatId is ignored, so delete and undelete
    // are both offered whatever the beats' flags are.
    if (selected.size() > 1) {
        state.reclassifyBeat = state.deleteBeat = state.undeleteBeat = state.plural = true;
        return state;
    }
    TBeat beat;
    // The id is looked up as given and not compared with the set; on failure only anySelected can
    // be true.
    if (selected.empty() || !beats.getBeat(selectedBeatId, beat)) return state;
    // Class 0 passes here but not in the next test: a counted beat of class 0 with RR 800 can be
    // deleted and reclassified, while its class item stays disabled.
    const bool valid = beat.counted && beat.classId >= 0;
    state.reclassifyClass = beat.counted && beat.classId > 0;
    state.reclassifyBeat = valid && beat.getValue(TBeat::RR) > 0;
    state.deleteBeat = valid;
    // For a single beat exactly one of delete and undelete is enabled.
    state.undeleteBeat = !valid;
    return state;
}

TStripBeatMenu::TStripBeatMenu(QWidget* parent, const std::array<QAction*, 3>& channelActions)
    : QMenu(parent) {
    miReclassifyClass = addMenu(translated("Reclasificar grupo"));
    // The title stays empty here because prepare, called at the end of the constructor, sets the
    // singular or plural caption.
    miReclassifyBeat = addMenu(QString());
    addSeparator();
    miDelete = addTextAction("Falso latido");
    miUndelete = addTextAction("Recuperar latido");
    addSeparator();
    ActionDeleteRR = addTextAction(
        "Anular RR",
        "Indicar que el RR de este latido no es válido (precede ruido o latidos perdidos)");
    ActionRestoreRR = addTextAction(
        "Restaurar RR", "Indicar que el RR de este latido es válido (precede latido correcto)");
    addSeparator();
    // addAction does not take ownership, so the channel actions stay with whoever created them.
    for (QAction* channel : channelActions) addAction(channel);
    // QMenu hides action tooltips by default; without this the RR hints would not appear.
    setToolTipsVisible(true);
    prepare(State{});
}

QAction* TStripBeatMenu::addTextAction(const char* caption, const char* hint) {
    QAction* action = addAction(translated(caption));
    if (hint != nullptr) action->setToolTip(translated(hint));
    return action;
}

void TStripBeatMenu::prepare(const State& state) {
    miReclassifyClass->menuAction()->setEnabled(state.reclassifyClass);
    miReclassifyBeat->setTitle(
        translated(state.plural ? "Reclasificar latidos" : "Reclasificar latido"));
    miReclassifyBeat->menuAction()->setEnabled(state.reclassifyBeat);
    miDelete->setText(translated(state.plural ? "Falsos latidos" : "Falso latido"));
    miDelete->setEnabled(state.deleteBeat);
    miUndelete->setText(translated(state.plural ? "Recuperar latidos" : "Recuperar latido"));
    miUndelete->setEnabled(state.undeleteBeat);
}

void TStripBeatMenu::refillLabels(const std::vector<std::string>& labels,
                                  const std::function<void(int)>& onClassLabel,
                                  const std::function<void(int)>& onBeatLabel) {
    refill(*miReclassifyClass, labels, onClassLabel);
    refill(*miReclassifyBeat, labels, onBeatLabel);
}

// Labels are the study's own texts and are shown untranslated.
void TStripBeatMenu::refill(QMenu& menu, const std::vector<std::string>& labels,
                            const std::function<void(int)>& handler) {
    // Clearing also deletes the items the menu owns, and their connections with them, so repeated
    // refills don't call a handler twice.
    menu.clear();
    for (int tag = 0; tag < static_cast<int>(labels.size()); ++tag) {
        QAction* item = menu.addAction(labelCaption(labels[static_cast<std::size_t>(tag)]));
        item->setData(tag);
        // The handler is captured by value because the click comes after the caller's reference
        // may have ended.
        QObject::connect(item, &QAction::triggered, &menu, [handler, tag] { handler(tag); });
    }
}
