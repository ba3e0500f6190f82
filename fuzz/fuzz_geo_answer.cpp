// The geo-IP lookup's answer: texts and two floating-point coordinates, read by the
// record rules.
#include <cstdlib>
#include <string>

#include "config/start_up_records.h"
#include "platform/json/json_record.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wobble::RecievedData answer;
    if (platform::Result<void> read = platform::readJsonRecord(fuzzing::text(data, size), answer); !read) {
        if (read.error().message.size() > 512) std::abort();
        return 0;
    }
    wobble::RecievedData again;
    if (!platform::readJsonRecord(platform::writeJsonRecord(answer), again)) std::abort();
    return 0;
}
