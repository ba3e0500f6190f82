/*
 * Keeps one table per engine that maps three fixed network names to the adapter now serving each,
 * plus a single native ad source. Adapters enter and leave, and callers look them up by name. The
 * table holds plain pointers and owns nothing, so an adapter must leave before it is destroyed.
 */
#include "ads/ad_network_adapter.h"

#include <array>

#include "platform/core/engine.h"

namespace wobble::ad_networks {
namespace {

struct Entry {
    std::string_view name;
    AdNetworkAdapter* adapter = nullptr;
};

struct Table {
    std::array<Entry, 3> entries{{{"Admob"}, {"Unity"}, {"Facebook"}}};
    NativeAdSource* native = nullptr;
};

Table& tableOf(platform::Engine& engine) { return engine.serviceOrMake<Table>(); }

Entry* entryFor(platform::Engine& engine, std::string_view name) {
    for (Entry& e : tableOf(engine).entries)
        if (e.name == name) return &e;
    // An unlisted name gives null: enter and leave then do nothing, and find returns null too.
    return nullptr;
}

}  // namespace

void enter(platform::Engine& engine, std::string_view name, AdNetworkAdapter* adapter) {
    if (Entry* e = entryFor(engine, name)) e->adapter = adapter;
}

void leave(platform::Engine& engine, std::string_view name, const AdNetworkAdapter* adapter) {
    // If B has entered over A under one name, A's later leave finds B there and keeps it.
    if (Entry* e = entryFor(engine, name); e && e->adapter == adapter) e->adapter = nullptr;
}

AdNetworkAdapter* find(platform::Engine& engine, std::string_view name) {
    Entry* e = entryFor(engine, name);
    return e ? e->adapter : nullptr;
}

void enterNative(platform::Engine& engine, NativeAdSource* source) { tableOf(engine).native = source; }

void leaveNative(platform::Engine& engine, const NativeAdSource* source) {
    if (tableOf(engine).native == source) tableOf(engine).native = nullptr;
}

NativeAdSource* native(platform::Engine& engine) { return tableOf(engine).native; }

}  // namespace wobble::ad_networks
