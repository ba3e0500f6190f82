// The pack list document from the pack server.
#include <cstdlib>

#include "shell/ddol_manager.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The marker entry shows whether a refused document touched the list: it must come back alone,
    // with a message of at most 512 bytes.
    std::vector<std::string> urls{"kept"};
    std::string error;
    if (!wobble::DDOL_Manager::readPackList(fuzzing::text(data, size), urls, error)) {
        if (urls != std::vector<std::string>{"kept"} || error.size() > 512) std::abort();
    }
    return 0;
}
