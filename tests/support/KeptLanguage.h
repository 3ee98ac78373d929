#pragma once
#include "core/clsLanguage.h"

namespace testsupport {

// Keeps the program's text catalogue as it is and puts it back when the object goes, for a
// test that loads a catalogue of its own.
class KeptLanguage {
public:
    KeptLanguage() : kept_(gLanguage()) {}
    ~KeptLanguage() { gLanguage() = kept_; }
    KeptLanguage(const KeptLanguage&) = delete;
    KeptLanguage& operator=(const KeptLanguage&) = delete;

private:
    clsLanguage kept_;
};

}  // namespace testsupport
