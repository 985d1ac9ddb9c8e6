#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandLine.h"

// The start the tools that photograph screens share: their output line by
// line, the application, the command line, and the folder its first
// argument names (made when missing), where every picture goes.
class ScreenTool {
public:
    ScreenTool(int& argc, char** argv) : application(argc, argv), args(argc, argv) {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        outFolder = std::string(args.take());
        std::filesystem::create_directories(outFolder);
    }

    // The arguments after the folder.
    CommandLine& arguments() { return args; }
    const std::filesystem::path& folder() const { return outFolder; }

    // `widget` as it is drawn now, into the folder as `fileName`.
    void save(QWidget& widget, const std::string& fileName) const {
        widget.grab().save(QString::fromStdString((outFolder / fileName).string()));
        std::printf("wrote %s\n", fileName.c_str());
    }

private:
    QApplication application;
    CommandLine args;
    std::filesystem::path outFolder;
};
