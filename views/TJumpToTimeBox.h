#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// "Ir a horario": the hours:minutes box and its "->" button of the ECG
// pages. Enter in the box jumps as the button does. The page answers where
// its view is (start, recording length and start) and moves it.
class TJumpToTimeBox : public QWidget {
public:
    struct View {
        double startTime = 0.0;
        double duration = 0.0;
        double recordingStart = 0.0;
    };

    TJumpToTimeBox(QWidget* parent, std::function<View()> view,
                   std::function<void(double startTime)> moveTo);

    // The button's handler: moves the view, or tells "La hora ingresada no es
    // válida" and puts the focus back in the box, leaving the view.
    void btJumpToTimeClick();

    QLineEdit* edJumpToTime = nullptr;
    QPushButton* btJumpToTime = nullptr;

private:
    std::function<View()> view;
    std::function<void(double)> moveTo;
};
