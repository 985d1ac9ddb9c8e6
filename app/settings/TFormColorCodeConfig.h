#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBeatClassification;
class TBeatList;
class THolterDatabase;
class TLinearEcgDisplay;
class TNameValueList;
class TRawFileHolterDatabase;
class TSignal;
struct EcgColorData;

// "Colores de latidos según tipo": edits the colour groups of the database
// in place (colours, rename, add a copy, delete) and chooses the current group
// ("colorGroup/name"). Only Aceptar/Aplicar write the colour table. A demo
// recording beside the program shows the colours on a strip; without it the
// strip stays empty.
class TFormColorCodeConfig : public ModalForm {
    Q_OBJECT
public:
    static constexpr int maxGroupNameLength = 31;
    using GroupNames = std::function<std::vector<std::string>()>;
    // The chosen colour (0x00BBGGRR) starting from `initial`; nullopt when
    // the user cancels.
    using ColorChooser = std::function<std::optional<int>(int initial)>;

    TFormColorCodeConfig(THolterDatabase& database, GroupNames groupNames,
                         QWidget* parent = nullptr);
    ~TFormColorCodeConfig() override;
    // The group names of the program's database, in the colour table's order.
    static GroupNames groupNamesOf(TRawFileHolterDatabase& database);

    EcgColorData* currentGroup = nullptr;
    int savedIndex = -1;
    std::string savedName;
    std::filesystem::path demoFolder;  // the folder "DemoColores" beside the program
    ColorChooser chooseColor;

    void FormShow();
    void FormClose();
    void cbGroupNameChange();
    void btChangeColorClick();
    // `adding` picks the add button, else the rename button.
    void sbColorListEditClick(bool adding);
    void sbColorListClClick(bool confirm);
    void SpeedButton3Click();
    void btOKClick();
    // Releases the demonstration recording on every close.
    void done(int result) override;

    QComboBox* cbGroupName;
    QToolButton* sbColorListEdit;
    QToolButton* sbColorListAdd;
    QToolButton* sbColorListOk;
    QToolButton* sbColorListCl;
    QToolButton* SpeedButton3;
    QTabWidget* PageControl1;
    std::array<QListWidget*, 3> colorLists{};  // listColorsBase, listColorsPoint, listColorsClass
    QPushButton* btChangeColor;
    TLinearEcgDisplay* ecgDisplay;
    QPushButton* btOK;
    QPushButton* btApply;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildNamePanel(QLayout* layout);
    void buildPages(QLayout* layout);
    void setNameEditing(QToolButton* pressed);
    bool acceptTypedName(const std::string& name);
    void fillLists();
    void applyGroupToStrip();
    void openDemo();
    std::array<TNameValueList*, 3> groupLists() const;

    THolterDatabase& database;
    GroupNames groupNames;
    std::unique_ptr<TSignal> demoSignal;
    std::unique_ptr<TBeatList> demoBeats;
    std::unique_ptr<TBeatClassification> demoClasses;
};

// Colour values as stored (0x00BBGGRR) and as Qt shows them.
QColor colorFromStored(int value);
int storedFromColor(const QColor& color);
