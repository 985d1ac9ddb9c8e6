#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QComboBox;
class QPushButton;
class THolterDatabase;

// "Derivaciones del ECG": the default lead names of new studies
// ("adquisition/lead1".."lead3") and the names of the active study's first
// three channels in `studyLeads`. `studyChannels` (3 unless the study has
// fewer) limits the study combo boxes that are enabled and checked.
class TFormLeadsConfig : public ModalForm {
    Q_OBJECT
public:
    static constexpr int leadCount = 3;

    explicit TFormLeadsConfig(THolterDatabase& database, QWidget* parent = nullptr);

    bool hasStudy = false;
    int studyChannels = leadCount;
    std::array<std::string, leadCount> studyLeads;

    void FormShow();
    void btOKClick();
    void btCancelClick();

    std::array<QComboBox*, leadCount> edDefaultLead{};
    std::array<QComboBox*, leadCount> edCurrLead{};
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refuses a blank name or one holding a separator of the stored channel
    // list; true when `combo` may be stored.
    bool acceptName(QComboBox* combo);

    THolterDatabase& database;
    std::vector<QWidget*> studyGroup;
};

// True when `name` holds a character above the blank (not only blanks and
// control characters).
bool hasVisibleCharacter(const QString& name);
