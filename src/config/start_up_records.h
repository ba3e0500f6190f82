/*
 * Carries the location from the lookup's answer into the body of the configuration request.
 * StartingAds reads the answer into RecievedData, copies the location members one by one into
 * Response, adds the version, device and attribution values, and writes the result out through
 * visit. A new location member therefore has to be added to both structs, to both visit methods
 * and to the copying in StartingAds.
 */
#pragma once
// The two records of the start-up exchange: the geo-IP lookup's answer and the body of
// the configuration request. Written and read with the JSON record rules; the request's
// keys go out in declaration order, app_secret first and installReferrer last.
#include <optional>
#include <string>

#include "platform/json/json_record.h"

namespace wobble {

// status has no counterpart in Response; the other thirteen members are copied across.
struct RecievedData {
    std::optional<std::string> status;
    std::optional<std::string> country;
    std::optional<std::string> countryCode;
    std::optional<std::string> region;
    std::optional<std::string> regionName;
    std::optional<std::string> city;
    std::optional<std::string> zip;
    float lat = 0;
    float lon = 0;
    std::optional<std::string> timezone;
    std::optional<std::string> isp;
    std::optional<std::string> org;
    std::optional<std::string> as;
    std::optional<std::string> query;

    template <class V>
    void visit(V& v) {
        v("status", status);
        v("country", country);
        v("countryCode", countryCode);
        v("region", region);
        v("regionName", regionName);
        v("city", city);
        v("zip", zip);
        v("lat", lat);
        v("lon", lon);
        v("timezone", timezone);
        v("isp", isp);
        v("org", org);
        v("as", as);
        v("query", query);
    }
};

struct Response {
    std::optional<std::string> app_secret;
    std::optional<std::string> country;
    std::optional<std::string> countryCode;
    std::optional<std::string> region;
    std::optional<std::string> regionName;
    std::optional<std::string> city;
    std::optional<std::string> zip;
    // lat and lon have no absent state: after a failed lookup they go out as 0 and 0, while the
    // text members stay unset.
    float lat = 0;
    float lon = 0;
    std::optional<std::string> timezone;
    std::optional<std::string> isp;
    std::optional<std::string> org;
    std::optional<std::string> as;
    std::optional<std::string> query;
    // Both are used as 0 or 1: device_status is 1 when USB debugging is on, and device_type is 1
    // when the device is rooted.
    int device_status = 0;
    int device_type = 0;
    std::optional<std::string> app_version;
    std::optional<std::string> installReferrer;

    // A key added between the first and last calls keeps app_secret and installReferrer at the two
    // ends of the body.
    template <class V>
    void visit(V& v) {
        v("app_secret", app_secret);
        v("country", country);
        v("countryCode", countryCode);
        v("region", region);
        v("regionName", regionName);
        v("city", city);
        v("zip", zip);
        v("lat", lat);
        v("lon", lon);
        v("timezone", timezone);
        v("isp", isp);
        v("org", org);
        v("as", as);
        v("query", query);
        v("device_status", device_status);
        v("device_type", device_type);
        v("app_version", app_version);
        v("installReferrer", installReferrer);
    }
};

}  // namespace wobble
