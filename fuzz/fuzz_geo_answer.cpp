// The geo-IP lookup's answer: texts and two floating-point coordinates, read by the
// record rules.
#include <cstdlib>
#include <string>

#include "platform/json/json_record.h"
#include "support.h"

namespace {

// The lookup service's answer, field for field.
struct GeoAnswer {
    std::string status, country, countryCode, region, regionName, city, zip;
    float lat = 0, lon = 0;
    std::string timezone, isp, org, as, query;
    template <class V>
    void visit(V& v) {
        v("status", status), v("country", country), v("countryCode", countryCode), v("region", region);
        v("regionName", regionName), v("city", city), v("zip", zip), v("lat", lat), v("lon", lon);
        v("timezone", timezone), v("isp", isp), v("org", org), v("as", as), v("query", query);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GeoAnswer answer;
    std::string error;
    if (!platform::readJsonRecord(fuzzing::text(data, size), answer, error)) {
        if (error.size() > 512) std::abort();
        return 0;
    }
    GeoAnswer again;
    if (!platform::readJsonRecord(platform::writeJsonRecord(answer), again, error)) std::abort();
    return 0;
}
