// The configuration record from the server's answer (and the test-mode document): any
// text either reads into the record or fails with a short message; a record that reads
// writes out and reads back the same.
#include <cstdlib>

#include "config/root.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobble::Root record;
    std::string error;
    if (!platform::readJsonRecord(fuzzing::text(data, size), record, error)) {
        if (error.size() > 512) std::abort();
        return 0;
    }
    const std::string written = platform::writeJsonRecord(record);
    wobble::Root again;
    if (!platform::readJsonRecord(written, again, error)) std::abort();
    if (platform::writeJsonRecord(again) != written) std::abort();
    return 0;
}
