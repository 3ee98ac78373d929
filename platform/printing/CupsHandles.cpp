#include "platform/printing/CupsHandles.h"

namespace printing {
namespace {

constexpr int kConnectMsec = 3000;
constexpr double kAnswerSeconds = 5.0;

// Asked by libcups when an answer is late: give up at once instead of waiting on.
int GiveUp(http_t*, void*) { return 0; }

}  // namespace

bool DestList::Load(http_t* http) {
    cupsFreeDests(count_, dests_);
    dests_ = nullptr;
    count_ = cupsGetDests2(http, &dests_);
    // No printer at all is an answer, not a failure.
    return count_ > 0 || cupsLastError() <= IPP_STATUS_OK_CONFLICTING || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

HttpPtr ConnectToDaemon() {
    HttpPtr http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMsec, nullptr));
    if (http) httpSetTimeout(http.get(), kAnswerSeconds, GiveUp, nullptr);
    return http;
}

}  // namespace printing
