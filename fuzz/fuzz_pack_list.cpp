// The pack list document from the pack server.
#include <cstdlib>

#include "shell/ddol_manager.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto urls = wobble::DDOL_Manager::readPackList(fuzzing::text(data, size));
    if (!urls && urls.error().message.size() > 512) std::abort();
    return 0;
}
