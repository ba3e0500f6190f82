/*
 * Reads and replaces whole files through binary streams, so line endings and zero bytes pass
 * through unchanged.
 */
#include "support/text_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
