/*
 * Keeps a fixed table of three network names, each with at most one adapter pointer, and a single
 * slot for the native ad source. The table owns nothing: adapters enter and leave by themselves,
 * and a lookup with no match gives null.
 */
#include "ads/ad_network_adapter.h"

#include <array>

namespace wobble::ad_networks {
namespace {

struct Entry {
    std::string_view name;
    AdNetworkAdapter* adapter = nullptr;
};

std::array<Entry, 3>& entries() {
    static std::array<Entry, 3> table{{{"Admob"}, {"Unity"}, {"Facebook"}}};
    return table;
}

Entry* entryFor(std::string_view name) {
    for (Entry& e : entries())
        if (e.name == name) return &e;
    return nullptr;
}

NativeAdSource*& nativeSlot() {
    static NativeAdSource* source = nullptr;
    return source;
}

}  // namespace

void enter(std::string_view name, AdNetworkAdapter* adapter) {
    // An unknown name is ignored; for a known one the latest adapter wins.
    if (Entry* e = entryFor(name)) e->adapter = adapter;
}

void leave(std::string_view name, const AdNetworkAdapter* adapter) {
    // If B entered after A, a late leave by A must not clear B.
    if (Entry* e = entryFor(name); e && e->adapter == adapter) e->adapter = nullptr;
}

AdNetworkAdapter* find(std::string_view name) {
    Entry* e = entryFor(name);
    return e ? e->adapter : nullptr;
}

void enterNative(NativeAdSource* source) { nativeSlot() = source; }

void leaveNative(const NativeAdSource* source) {
    if (nativeSlot() == source) nativeSlot() = nullptr;
}

NativeAdSource* native() { return nativeSlot(); }

}  // namespace wobble::ad_networks
