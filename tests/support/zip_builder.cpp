/*
 * Collects named entries in memory, writes them as a zip through libzip, and can then alter the
 * finished file byte by byte. The builder touches no file until write() runs, and since write() is
 * const the same builder can produce several archives. levelPack() combines the two JSON text
 * helpers into a ready builder. The two patching functions work on the file afterwards: they load
 * it whole, change bytes without moving any offset, and write it back only if something matched.
 */
#include "support/zip_builder.h"

#include <zip.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace testsupport {
namespace {

bool readAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// Zip fields are little-endian: bytes 50 4b 01 02 give 0x02014b50. Going through uint8_t stops a
// byte above 0x7f from being sign-extended over the others. Callers check the range first.
std::uint32_t get32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t get16(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

}  // namespace

ZipBuilder& ZipBuilder::add(std::string name, std::string data) {
    // The current mode is copied into the entry, so a later storeUncompressed() affects only
    // entries added after it.
    entries_.push_back({std::move(name), std::move(data), store_});
    return *this;
}

ZipBuilder& ZipBuilder::storeUncompressed(bool store) {
    store_ = store;
    return *this;
}

bool ZipBuilder::write(const std::string& path, std::string* error) const {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // Every failure leaves through here. zip_discard frees the handle without writing the archive;
    // after a failed zip_open there is no handle to free.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        if (archive) zip_discard(archive);
        return false;
    };
    if (!archive) return fail("zip_open failed with code " + std::to_string(code));
    for (const Entry& e : entries_) {
        // The builder outlives zip_close, so libzip may read the data in place.
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        if (!source) return fail(std::string("zip_source_buffer: ") + zip_strerror(archive));
        // On success the archive takes over the source; on failure it still belongs to this
        // function, hence the zip_source_free below. The raw flag makes libzip take the name bytes
        // without interpreting their encoding.
        zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            return fail("cannot add " + e.name + ": " + zip_strerror(archive));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // libzip compresses and writes only here, so most I/O errors show up at this point. A failed
    // close leaves the handle open, and fail() then discards it.
    if (zip_close(archive) != 0) return fail(std::string("zip_close: ") + zip_strerror(archive));
    return true;
}

std::string levelTemplateText(const std::string& name) {
    nlohmann::ordered_json t;
    t["name"] = name;
    t["tag"] = "level";
    t["components"] = nlohmann::ordered_json::array();
    t["children"] = nlohmann::ordered_json::array();
    return t.dump();
}

std::string manifestText(const std::vector<std::string>& names) {
    return nlohmann::json{{"assets", names}}.dump();
}

ZipBuilder levelPack(const std::vector<std::string>& names) {
    ZipBuilder zip;
    zip.add("manifest.json", manifestText(names));
    for (const auto& n : names) zip.add(n + ".json", levelTemplateText(n));
    return zip;
}

bool patchDeclaredSize(const std::string& zipPath, const std::string& entryName,
                       std::uint32_t declaredSize) {
    std::string b;
    // 22 bytes is the end record without its comment, the smallest a zip can be.
    if (!readAll(zipPath, b) || b.size() < 22) return false;
    // End of central directory: the last "PK\5\6" record.
    std::size_t eocd = b.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > b.size()) return false;
    // The end record holds the total entry count at offset 10 and the start of the central
    // directory at offset 16.
    std::size_t count = get16(b, eocd + 10);
    std::size_t at = get32(b, eocd + 16);
    bool patched = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (at + 46 > b.size() || get32(b, at) != 0x02014b50) return false;
        std::size_t nameLen = get16(b, at + 28), extraLen = get16(b, at + 30), commentLen = get16(b, at + 32);
        std::size_t local = get32(b, at + 42);
        // The length test is needed as well, because compare() shortens its range at the end of
        // the buffer.
        if (b.compare(at + 46, nameLen, entryName) == 0 && nameLen == entryName.size()) {
            put32(b, at + 24, declaredSize);
            // Offset 42 of the central record led to this local header. Both copies of the size
            // must change, and a bad signature here abandons the patch before anything is written
            // to disk.
            if (local + 30 > b.size() || get32(b, local) != 0x04034b50) return false;
            put32(b, local + 22, declaredSize);
            patched = true;
        }
        // A central record is 46 fixed bytes plus three variable parts: a 6-byte name with no
        // extra field or comment moves on by 52.
        at += 46 + nameLen + extraLen + commentLen;
    }
    return patched && writeAll(zipPath, b);
}

bool replaceBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::string b;
    // Equal lengths keep every offset stored in the zip valid. An empty `from` would match
    // everywhere and never advance.
    if (from.size() != to.size() || from.empty() || !readAll(path, b)) return false;
    bool found = false;
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (std::size_t at = b.find(from); at != std::string::npos; at = b.find(from, at + to.size())) {
        b.replace(at, from.size(), to);
        found = true;
    }
    return found && writeAll(path, b);
}

}  // namespace testsupport
