// The configuration record from the server's answer (and the test-mode document): any
// text either reads into the record or fails with a short message; a record that reads
// writes out and reads back the same.
#include <cstdlib>

#include "config/root.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobble::Root record;
    if (platform::Result<void> read = platform::readJsonRecord(fuzzing::text(data, size), record); !read) {
        if (read.error().message.size() > 512) std::abort();
        return 0;
    }
    const std::string written = platform::writeJsonRecord(record);
    wobble::Root again;
    if (!platform::readJsonRecord(written, again)) std::abort();
    if (platform::writeJsonRecord(again) != written) std::abort();
    return 0;
}
