/*
 * Sends one document to a CUPS printer as a single Print-Job request. SendDocument connects to the
 * daemon and builds the request with PrintRequest, which encodes the job's options through an
 * OptionArray. It then sends the request header with no stated length and lets the DocumentWriter
 * stream the body. Only after that does it read the daemon's answer for the new job id.
 * BytesWriter supplies a writer for a document already held in memory, cut into kChunk pieces.
 */
#include "composer/PrintDocument.h"

#include <algorithm>
#include <memory>

#include "platform/printing/CupsHandles.h"

namespace composer {
namespace {

// Largest piece handed to cupsWriteRequestData in one call.
constexpr std::size_t kChunk = 64 * 1024;

// The options in libcups' own form, freed with the object.
class OptionArray {
public:
    explicit OptionArray(const printing::CupsOptions& options) {
        // cupsAddOption may reallocate the array and returns its new length, so both members are
        // updated on every call.
        for (const auto& [name, value] : options) count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    ~OptionArray() { cupsFreeOptions(count_, options_); }
    OptionArray(const OptionArray&) = delete;
    OptionArray& operator=(const OptionArray&) = delete;
    int count() const { return count_; }
    cups_option_t* data() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// The Print-Job request of a document for the printer, with the job's options.
printing::IppPtr PrintRequest(const std::string& printer, const std::string& title, const char* format,
                              const OptionArray& options) {
    printing::IppPtr request(ippNewRequest(IPP_OP_PRINT_JOB));
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    // cupsEncodeOptions2 adds only the options that belong to the given group, so it runs once per
    // group to place every option in its own group.
    for (const ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
        cupsEncodeOptions2(request.get(), options.count(), options.data(), group);
    return request;
}

}  // namespace

SentDocument SendDocument(const std::string& printer, const std::string& title, const printing::CupsOptions& options,
                          const char* format, const DocumentWriter& writer) {
    SentDocument sent;
    printing::HttpPtr http = printing::ConnectToDaemon();
    if (!http) return sent;
    // The temporary option array is freed at the end of this statement, after its values have been
    // encoded into the request.
    const printing::IppPtr request = PrintRequest(printer, title, format, OptionArray(options));
    const std::string resource = "/printers/" + printer;
    // Sent in pieces of unknown total length; closing the connection before the last piece
    // abandons the request.
    if (cupsSendRequest(http.get(), request.get(), resource.c_str(), CUPS_LENGTH_VARIABLE) != HTTP_STATUS_CONTINUE ||
        !writer(http.get()))
        return sent;
    const printing::IppPtr response(cupsGetResponse(http.get(), resource.c_str()));
    // IPP success statuses run up to IPP_STATUS_OK_CONFLICTING; anything higher is a refusal or an
    // error, and no job is reported.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return sent;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    sent.jobId = id ? ippGetInteger(id, 0) : 0;
    // A response without a positive job-id counts as failure, even when the status was a success.
    sent.ok = sent.jobId > 0;
    return sent;
}

DocumentWriter BytesWriter(const std::vector<std::uint8_t>& bytes) {
    // The lambda holds bytes by reference, so the vector must outlive every call of the returned
    // writer.
    return [&bytes](http_t* http) {
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            // For 150000 bytes this writes three pieces: 65536, 65536 and 18928.
            const std::size_t n = std::min(kChunk, bytes.size() - at);
            if (cupsWriteRequestData(http, reinterpret_cast<const char*>(bytes.data() + at), n) != HTTP_STATUS_CONTINUE)
                return false;
        }
        return true;
    };
}

}  // namespace composer
