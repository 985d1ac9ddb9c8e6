#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

class QWidget;
class TMainForm;

// A development tool inside the program: `--screenshots <folder> <screen>...`
// brings up each named screen in turn, grabs it into <folder>/<screen>.png and
// ends the program. A screen is a function that shows something on the main
// window and returns the widget to grab (shown non-modally, as a dialog would
// look). Later screens are added with add(); "main", "chooser", "study",
// "end" and "about" come with it ("study" opens the highest-numbered processed
// study, "end" moves its ECG strip to the end of the recording).
class TScreenshots {
public:
    using Screen = std::function<QWidget*(TMainForm&)>;

    static TScreenshots& instance();
    void add(const std::string& name, Screen screen);

    // Whether the command line asks for screenshots; then runs them once the
    // event loop runs and quits it.
    bool start(const QStringList& arguments, TMainForm& window);

private:
    TScreenshots();
    void grabNext(TMainForm& window, QStringList screens);

    std::map<std::string, Screen> screensByName;
    QString folder;
};
