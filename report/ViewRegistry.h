#pragma once

#include <functional>
#include <memory>
#include <string>

namespace report {

class ReportObject;

// Class name -> constructor of the report's graphic views, so a prepared
// sheet can make a fresh view of the same class. registerReportViews()
// registers the seven views; it is called once at start-up (tests call it
// too, and calling it again changes nothing). UI thread only.
class ViewRegistry {
public:
    using Factory = std::function<std::unique_ptr<ReportObject>()>;

    static void add(const std::string& className, Factory factory);
    // Nullptr for a name not registered.
    static std::unique_ptr<ReportObject> create(const std::string& className);
};

void registerReportViews();

}  // namespace report
