#pragma once
#include <cups/cups.h>

#include <memory>

namespace printing {

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

using HttpPtr = std::unique_ptr<http_t, HttpCloser>;
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// A list of destinations as cupsGetDests2 returns it.
class DestList {
public:
    DestList() = default;
    ~DestList() { cupsFreeDests(count_, dests_); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;

    // Fills the list from the daemon; false when it cannot be read.
    bool Load(http_t* http);
    int count() const { return count_; }
    cups_dest_t* data() const { return dests_; }
    cups_dest_t* Find(const char* name) const { return cupsGetDest(name, nullptr, count_, dests_); }

private:
    int count_ = 0;
    cups_dest_t* dests_ = nullptr;
};

// Opens a connection to the local daemon that gives up after a few seconds; null when the
// daemon does not answer.
HttpPtr ConnectToDaemon();

}  // namespace printing
