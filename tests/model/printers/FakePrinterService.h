/*
 * An in-memory printing::PrinterService that tests install through printing::ScopedPrinterService.
 * A test fills installed and status, and can make listing fail. Status queries are counted per
 * name, so a test can prove that a name was never asked about. Capability and default-option calls
 * always fail, each with an error message.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterState.h"

// A printing system in memory: the installed printers, each one's state and job count.
class FakePrinterService : public printing::PrinterService {
public:
    std::vector<std::string> installed;
    bool listFails = false;
    std::map<std::string, printing::PrinterStatus> status;  // an unlisted name cannot be opened
    std::map<std::string, int> queries;                     // status queries per name

    void Set(const std::string& name, std::int32_t state, int jobs = 0) {
        // The second field is true only for state 0, so Set("P", 0, 3) stores state 0, that field
        // true and 3 jobs.
        status[name] = {state, state == 0, jobs};
    }

    bool ListPrinters(std::vector<std::string>& names) override {
        if (listFails) return false;
        names = installed;
        return true;
    }
    printing::PrinterStatus QueryStatus(const std::string& name) override {
        ++queries[name];
        auto it = status.find(name);
        // An unknown name is still counted, then answered with kStateOpenFailed and the other
        // fields left at their defaults.
        return it == status.end() ? printing::PrinterStatus{printing::kStateOpenFailed} : it->second;
    }
    bool GetCapabilities(const std::string& name, printing::PrinterCapabilities&, std::string& error) override {
        error = "no capabilities of " + name;
        return false;
    }
    bool GetDefaultOptions(const std::string&, printing::CupsOptions&, std::string& error) override {
        error = "no defaults";
        return false;
    }
    bool SetDefaultOptions(const std::string&, const printing::CupsOptions&, std::string& error) override {
        error = "no defaults";
        return false;
    }
};
