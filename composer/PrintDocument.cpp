#include "composer/PrintDocument.h"

#include <algorithm>
#include <memory>

#include "platform/printing/CupsHandles.h"

namespace composer {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The options in libcups' own form, freed with the object.
class OptionArray {
public:
    explicit OptionArray(const printing::CupsOptions& options) {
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

bool SendBody(http_t* http, const std::string& printer, int jobId, const std::string& title, const char* format,
              const DocumentWriter& writer) {
    if (cupsStartDocument(http, printer.c_str(), jobId, title.c_str(), format, 1) != HTTP_STATUS_CONTINUE) return false;
    if (!writer(http)) return false;
    return cupsFinishDocument(http, printer.c_str()) <= IPP_STATUS_OK_CONFLICTING;
}

// On a connection of its own: the one that failed may be in the middle of a request.
void CancelJob(const std::string& printer, int jobId) {
    printing::HttpPtr http = printing::ConnectToDaemon();
    if (http) cupsCancelJob2(http.get(), printer.c_str(), jobId, 0);
}

}  // namespace

SentDocument SendDocument(const std::string& printer, const std::string& title, const printing::CupsOptions& options,
                          const char* format, const DocumentWriter& writer) {
    SentDocument sent;
    printing::HttpPtr http = printing::ConnectToDaemon();
    if (!http) return sent;
    const OptionArray cupsOptions(options);
    sent.jobId = cupsCreateJob(http.get(), printer.c_str(), title.c_str(), cupsOptions.count(), cupsOptions.data());
    if (sent.jobId <= 0) {
        sent.jobId = 0;
        return sent;
    }
    sent.ok = SendBody(http.get(), printer, sent.jobId, title, format, writer);
    if (!sent.ok) {
        http.reset();
        CancelJob(printer, sent.jobId);
    }
    return sent;
}

DocumentWriter BytesWriter(const std::vector<std::uint8_t>& bytes) {
    return [&bytes](http_t* http) {
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, bytes.size() - at);
            if (cupsWriteRequestData(http, reinterpret_cast<const char*>(bytes.data() + at), n) != HTTP_STATUS_CONTINUE)
                return false;
        }
        return true;
    };
}

}  // namespace composer
