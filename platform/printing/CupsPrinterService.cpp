/*
 * Implements the printer service over libcups: each method opens a fresh connection with
 * ConnectToDaemon, and the smart pointers from CupsHandles free the connection, answers and
 * destination lists on every return. The listing and default-options methods read the destination
 * list from cupsGetDests2, GetCapabilities reads one named destination and its info, and
 * QueryStatus sends an IPP Get-Printer-Attributes request and counts active jobs only for a ready
 * printer.
 */
#include "platform/printing/CupsPrinterService.h"

#include <algorithm>

#include "platform/printing/CupsCapabilities.h"
#include "platform/printing/CupsHandles.h"
#include "platform/printing/PrinterState.h"

namespace printing {
namespace {

// Strips spaces only, at both ends: "  Lab 2 " gives "Lab 2", and an all-space name gives "",
// which ListPrinters drops.
std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string PrinterUri(const std::string& name) {
    char uri[HTTP_MAX_URI] = {};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

// Asks only for the three attributes StateOf reads; cupsDoRequest returns null when the request
// fails, leaving the reason in cupsLastError.
IppPtr AskPrinterState(http_t* http, const std::string& name) {
    static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(name).c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    return IppPtr(cupsDoRequest(http, request, "/"));  // frees the request
}

// A missing printer-state gives kStateInfoFailed; a missing accepting-jobs attribute is passed on
// as accepting, and missing reasons as none.
std::int32_t StateOf(ipp_t* answer) {
    ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (!state) return kStateInfoFailed;
    std::vector<std::string> reasons;
    if (ipp_attribute_t* r = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(r); ++i) reasons.emplace_back(ippGetString(r, i, nullptr));
    return MapPrinterState(ippGetInteger(state, 0), reasons, !accepting || ippGetBoolean(accepting, 0));
}

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

std::string NoDaemon() { return "The printing service (CUPS) does not answer."; }
std::string NotInstalled(const std::string& name) { return "The printer \"" + name + "\" is not installed."; }

}  // namespace

bool CupsPrinterService::ListPrinters(std::vector<std::string>& names) {
    HttpPtr http = ConnectToDaemon();
    DestList dests;
    if (!http || !dests.Load(http.get())) return false;
    // Names is cleared only after the list has loaded, so a failure leaves the caller's earlier
    // list in place.
    names.clear();
    for (int i = 0; i < dests.count(); ++i) {
        const cups_dest_t& dest = dests.data()[i];
        if (dest.instance) continue;  // saved option sets of a printer, not printers
        std::string name = TrimBlanks(dest.name);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return true;
}

PrinterStatus CupsPrinterService::QueryStatus(const std::string& name) {
    HttpPtr http = ConnectToDaemon();
    if (!http) return {kStateOpenFailed};
    IppPtr answer = AskPrinterState(http.get(), name);
    // NOT_FOUND means the daemon knows no such printer and is reported like a failed open; any
    // other status above the successful range means the attributes could not be read.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return {kStateOpenFailed};
    if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return {kStateInfoFailed};
    const std::int32_t state = StateOf(answer.get());
    // A non-zero state is returned without a job count, so jobsRead stays false.
    if (state != 0) return {state};
    cups_job_t* jobs = nullptr;
    // Myjobs 0 counts every user's jobs; a negative count means failure, so the free below clamps
    // it to 0.
    const int count = cupsGetJobs2(http.get(), &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(std::max(count, 0), jobs);
    if (count < 0) return {kStateJobsFailed};
    return {0, true, count};
}

bool CupsPrinterService::GetCapabilities(const std::string& name, PrinterCapabilities& caps, std::string& error) {
    HttpPtr http = ConnectToDaemon();
    if (!http) return Fail(error, NoDaemon());
    DestPtr dest(cupsGetNamedDest(http.get(), name.c_str(), nullptr));
    if (!dest) return Fail(error, NotInstalled(name));
    DestInfoPtr info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info) return Fail(error, "The choices of the printer \"" + name + "\" cannot be read.");
    caps = ReadCapabilities(http.get(), dest.get(), info.get());
    return true;
}

bool CupsPrinterService::GetDefaultOptions(const std::string& name, CupsOptions& options, std::string& error) {
    HttpPtr http = ConnectToDaemon();
    DestList dests;
    if (!http || !dests.Load(http.get())) return Fail(error, NoDaemon());
    // The list from cupsGetDests2 includes the options this user saved with lpoptions, so these
    // are the defaults a new job gets.
    cups_dest_t* dest = dests.Find(name.c_str());
    if (!dest) return Fail(error, NotInstalled(name));
    options.clear();
    for (int i = 0; i < dest->num_options; ++i) SetOption(options, dest->options[i].name, dest->options[i].value);
    return true;
}

bool CupsPrinterService::SetDefaultOptions(const std::string& name, const CupsOptions& options, std::string& error) {
    HttpPtr http = ConnectToDaemon();
    DestList dests;
    if (!http || !dests.Load(http.get())) return Fail(error, NoDaemon());
    cups_dest_t* dest = dests.Find(name.c_str());
    if (!dest) return Fail(error, NotInstalled(name));
    for (const auto& [key, value] : options)
        dest->num_options = cupsAddOption(key.c_str(), value.c_str(), dest->num_options, &dest->options);
    // cupsSetDests2 saves the whole list as this user's defaults, which is why all destinations
    // were loaded: other printers' saved options are written back unchanged.
    if (cupsSetDests2(http.get(), dests.count(), dests.data()) != 0)
        return Fail(error, "The default settings of the printer \"" + name + "\" cannot be saved.");
    return true;
}

}  // namespace printing
